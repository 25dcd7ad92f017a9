// How a screen reader sees some of the program's controls and windows. A slider's description is
// made at the moment the reader asks for it: nothing needs telling when what it says changes, so a
// change sends the reader no event for it.
#pragma once

#include <QString>

#include <functional>

class QSlider;
class QWidget;

// A slider, read as the toolkit reads one, with a description of the program's own. Call it before
// anything else is set on the slider.
void describe_slider(QSlider *slider, std::function<QString()> description);

// A window that the reader presents as a dialog: as it opens, the reader says its name and then
// the text of its labels, before the control with the focus. Nothing on the screen changes. Call
// it before anything else is set on the window's accessible side.
void present_as_dialog(QWidget *window);
