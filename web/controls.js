// The page's controls as the C++ side sees them (PageControls.h): a library
// linked into the module, so it reads and writes the module's memory itself.
mergeInto(LibraryManager.library, {
  EditreadLength: function () {
    return document.getElementById('Editread').value.length;
  },

  ReadEditread: function (units) {
    var text = document.getElementById('Editread').value;
    var at = units >> 1;
    for (var i = 0; i < text.length; ++i) {
      HEAPU16[at + i] = text.charCodeAt(i);
    }
  },

  // The module hands over only its own texts (pair lines and messages), which
  // hold no lone surrogate for the decoder to replace.
  $textAt: function (units, length) {
    var start = units >> 1;
    return new TextDecoder('utf-16le').decode(HEAPU16.subarray(start, start + length));
  },

  SetMemoOut__deps: ['$textAt'],
  SetMemoOut: function (units, length) {
    document.getElementById('MemoOut').value = textAt(units, length);
  },

  SetMemoOutAscii: function (bytes, length) {
    // decoded as Latin-1, which keeps the text in one byte a character
    document.getElementById('MemoOut').value =
      new TextDecoder('latin1').decode(HEAPU8.subarray(bytes, bytes + length));
  },

  OpenMessageBox__deps: ['$textAt'],
  OpenMessageBox: function (units, length) {
    var box = document.getElementById('MessageBox');
    document.getElementById('MessageBoxText').textContent = textAt(units, length);
    box.showModal();
  }
});
