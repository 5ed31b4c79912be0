// Drives Firefox over WebDriver BiDi for the page's tests and benchmark,
// headless unless FIREFOX_HEADLESS is 0: one command a line on stdin, one JSON
// answer a line on stdout. Keys other than typed text go to its window from
// the X server, as BiDi's keys get no default action here.
// A command is [name, ...arguments]; the answer is {value} or {error}.
'use strict';

const readline = require('node:readline');
const puppeteer = require('puppeteer-core');

const [executablePath, profile, width, height] = process.argv.slice(2);

function centre(page, id) {
  return page.evaluate(function (id) {
    const r = document.getElementById(id).getBoundingClientRect();
    return [r.left + r.width / 2, r.top + r.height / 2];
  }, id);
}

// A script body as Selenium runs one: its arguments in `arguments`, its value
// returned; an asynchronous one ends by calling the last argument.
function call(body, args, asynchronous) {
  const json = JSON.stringify(args);
  return asynchronous
    ? `new Promise(function (done) { (function () { ${body}\n}).apply(null, ${json}.concat([done])); })`
    : `(function () { ${body}\n}).apply(null, ${json})`;
}

async function main() {
  const browser = await puppeteer.launch({
    browser: 'firefox',
    protocol: 'webDriverBiDi',
    executablePath,
    headless: process.env.FIREFOX_HEADLESS !== '0',
    userDataDir: profile,
    args: [`--width=${width}`, `--height=${height}`],
  });
  const [page] = await browser.pages();
  await page.setViewport({ width: Number(width), height: Number(height) });
  await page.bringToFront();
  const commands = {
    version: () => browser.version(),
    open: async (url) => {
      await page.goto(url);
      await page.waitForFunction("document.documentElement.dataset.ready === 'true'");
    },
    run: (body, args) => page.evaluate(call(body, args, false)),
    runAsync: (body, args) => page.evaluate(call(body, args, true)),
    type: (text) => page.keyboard.type(text),
    click: async (id) => {
      const [x, y] = await centre(page, id);
      await page.mouse.click(x, y);
    },
    wheel: async (id, deltaY) => {
      const [x, y] = await centre(page, id);
      await page.mouse.move(x, y);
      await page.mouse.wheel({ deltaY });
    },
    view: (viewWidth, viewHeight) => page.setViewport({ width: viewWidth, height: viewHeight }),
    screenshot: (path) => page.screenshot({ path }),
    quit: async () => {
      await browser.close();
      process.exit(0);
    },
  };
  const lines = readline.createInterface({ input: process.stdin });
  process.stdout.write(JSON.stringify({ value: 'started' }) + '\n');
  for await (const line of lines) {
    const [name, ...args] = JSON.parse(line);
    let answer;
    try {
      const value = await commands[name](...args);
      answer = { value: value === undefined ? null : value };
    } catch (failure) {
      answer = { error: String(failure && failure.stack ? failure.stack : failure) };
    }
    process.stdout.write(JSON.stringify(answer) + '\n');
  }
  await browser.close();
}

main().catch(function (failure) {
  process.stdout.write(JSON.stringify({ error: String(failure.stack || failure) }) + '\n');
  process.exit(1);
});
