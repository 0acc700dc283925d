// The baseline's stand-ins for the window's tab controls and pages: the layout names these
// classes, and here they are plain QTabWidgets and QWidgets, without the fonts the program's own
// tab controls carry.
#pragma once

#include <QTabWidget>
#include <QWidget>

namespace kolibra::app {

class OuterTabControl : public QTabWidget {
 public:
  using QTabWidget::QTabWidget;
};

class InnerTabControl : public QTabWidget {
 public:
  using QTabWidget::QTabWidget;
};

class TabSheet : public QWidget {
 public:
  using QWidget::QWidget;
};

}  // namespace kolibra::app
