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

  // The box has one control, and the keyboard stays on it: Tab brings the
  // focus back to it, wherever a click on the box's text left it.
  function keepFocusInBox(event) {
    if (box.open && event.key === 'Tab') {
      event.preventDefault();
      boxOk.focus();
    }
  }
  // The box's text can be selected, to copy it; a press on its edge or
  // beside it leaves the focus on OK.
  function keepFocusOnOk(event) {
    if (event.target === box) {
      event.preventDefault();
    }
  }
  // A click on the box's text takes the focus off OK: it comes back unless
  // the click selected some text. A click on selected text collapses the
  // selection only after its mouseup, hence the second look.
  function returnFocusToOk() {
    if (box.open && document.activeElement !== boxOk && document.getSelection().isCollapsed) {
      boxOk.focus();
    }
  }

  button.addEventListener('click', check);
  form.addEventListener('keydown', keepFocusInForm);
  document.addEventListener('keydown', keepFocusInBox);
  box.addEventListener('mousedown', keepFocusOnOk);
  box.addEventListener('mouseup', function () {
    returnFocusToOk();
    setTimeout(returnFocusToOk, 0);
  });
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
