// How a screen reader sees some of the program's controls and windows. A slider's description is
// made at the moment the reader asks for it: nothing needs telling when what it says changes, so a
// change sends the reader no event for it. Nothing here asks for an accessible side itself: the
// toolkit makes one when a reader, or one of its own reports, first needs it.
#pragma once

#include <QString>

#include <functional>

// Whether the toolkit passes a control's own attributes (QAccessibleAttributesInterface) to the
// reader: from Qt 6.8 on Linux (atspiadaptor.cpp, getAttributes); before that, and elsewhere, it
// has none to pass.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0) && defined(Q_OS_LINUX)
#define ORVANEL_ATTRIBUTES_READ 1
#else
#define ORVANEL_ATTRIBUTES_READ 0
#endif

class QListView;
class QObject;
class QSlider;
class QWidget;

// A slider, read as the toolkit reads one, with a description of the program's own: the reader
// hears its level ("1"), not a share of its range. Call it before anything else is set on the
// slider.
void describe_slider(QSlider *slider, std::function<QString()> description);

// A list of one column, a row of which is always chosen: the reader hears how many rows it holds,
// not only how many show. Call it before anything else is set on the list.
void present_list(QListView *list);

// One of the program's windows. Call it first, as the window is made, before anything is set on it.
void present_window(QWidget *window);

// A window that the reader presents as a dialog: as it opens, the reader says its name and then
// the text of its labels, before the control with the focus. Nothing on the screen changes.
void present_as_dialog(QWidget *window);

// An object that belongs to the window but is no widget, such as the status bar that holds what the
// window says to the reader: the window lists it as its last child.
void add_accessible_child(QWidget *window, QObject *child);
