"""A screen reader reads the form as the eye sees it: the label just before
the edit it names."""

from axtree import name, reading_order, role
from pagehelpers import control


def test_the_label_comes_just_before_the_edit_it_names(page):
    assert page.execute_script(
        "var edit = document.getElementById('Editread');"
        "return [(edit.previousElementSibling || {}).id, Array.from(edit.labels).map("
        "  function (label) { return label.id; })];") == ["LabelMain", ["LabelMain"]]
    label = control(page, "LabelMain").text
    read = [(role(node), name(node)) for node in reading_order(page)
            if role(node) in ("StaticText", "textbox", "button")]
    assert read[read.index(("StaticText", label)) + 1] == ("textbox", label)
