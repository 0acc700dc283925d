// The window's two kinds of tab control, each carrying its font from construction on, so that the
// pages and controls built inside it are created with that font rather than polished again; and
// the pages they hold.
#pragma once

#include <QTabWidget>

#include "app/application.h"

namespace kolibra::app {

// The outer tab control: the window's font, bold.
class OuterTabControl : public QTabWidget {
 public:
  explicit OuterTabControl(QWidget* parent = nullptr) : QTabWidget(parent) { setFont(DesignFont(13, true)); }
};

// The tab controls inside a page: 12 pixels high, not bold.
class InnerTabControl : public QTabWidget {
 public:
  explicit InnerTabControl(QWidget* parent = nullptr) : QTabWidget(parent) { setFont(DesignFont(12, false)); }
};

// A tab page. A type of its own, by which a screen reader's interface for it is chosen: a widget in
// its destructor reports the type QWidget and so is never taken for a page.
class TabSheet : public QWidget {
  Q_OBJECT

 public:
  explicit TabSheet(QWidget* parent = nullptr) : QWidget(parent) {}
};

}  // namespace kolibra::app
