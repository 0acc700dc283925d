// The baseline's stand-ins for the window's tab controls: the layout names these classes, and here
// they are plain QTabWidgets, without the fonts the program's own ones carry.
#pragma once

#include <QTabWidget>

namespace kolibra::app {

class OuterTabControl : public QTabWidget {
 public:
  using QTabWidget::QTabWidget;
};

class InnerTabControl : public QTabWidget {
 public:
  using QTabWidget::QTabWidget;
};

}  // namespace kolibra::app
