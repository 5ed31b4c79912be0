// Binds the page's controls to the module: OK runs the check, the focus
// stays inside the form, and the message box gives it back to OK.
// Runs before the module's own script, which reads Module when it starts.
var Module = (function () {
  'use strict';

  var OUT_OF_MEMORY = 'Не хватает памяти, чтобы проверить эту строку.';
  var ready = false;
  var checkWaiting = false;
  var form = document.getElementById('FormMain');
  var button = document.getElementById('ButtonOK');
  var box = document.getElementById('MessageBox');
  var boxOk = document.getElementById('MessageBoxOK');

  function check() {
    if (ready) {
      try {
        Module._ButtonOKClick();
      } catch (failure) {
        // the module ran out of memory (a line of tens of millions of
        // characters): say so, and keep what was typed
        document.getElementById('MessageBoxText').textContent = OUT_OF_MEMORY;
        if (!box.open) {
          box.showModal();
        }
      }
    } else {
      checkWaiting = true; // a click before the module is there still counts
    }
  }

  // Tab and Shift+Tab go round the form's controls and never leave it.
  function keepFocusInForm(event) {
    if (event.key !== 'Tab' || event.altKey || event.ctrlKey || event.metaKey) {
      return;
    }
    var stops = Array.prototype.filter.call(
      form.querySelectorAll('input, button, textarea'), function (control) {
        return control.tabIndex >= 0 && !control.disabled;
      });
    var from = stops.indexOf(document.activeElement);
    var step = event.shiftKey ? -1 : 1;
    var to = from < 0 ? 0 : (from + step + stops.length) % stops.length;
    stops[to].focus();
    event.preventDefault();
  }

  // The box has one control, and the focus stays on it: Tab, or a click on
  // the box or beside it, does not take it away.
  function keepFocusInBox(event) {
    if (event.key === 'Tab') {
      event.preventDefault();
    }
  }
  function keepFocusOnOk(event) {
    if (event.target !== boxOk) {
      event.preventDefault();
    }
  }

  button.addEventListener('click', check);
  form.addEventListener('keydown', keepFocusInForm);
  box.addEventListener('keydown', keepFocusInBox);
  box.addEventListener('mousedown', keepFocusOnOk);
  boxOk.addEventListener('click', function () {
    box.close();
  });
  box.addEventListener('close', function () {
    button.focus();
  });

  return {
    onRuntimeInitialized: function () {
      ready = true;
      document.documentElement.dataset.ready = 'true';
      performance.mark('ready');
      if (checkWaiting) {
        checkWaiting = false;
        check();
      }
    }
  };
})();
