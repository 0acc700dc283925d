// The main window: a fixed-size frame around two levels of tab pages, one formula per page.
#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class TForm1;
}

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 987;
  static constexpr int kClientHeight = 691;

  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // The 37 controls, built from the layout, each under its own name.
  const Ui::TForm1& controls() const { return *ui_; }

  // Event handlers; the click handlers may throw fp::FloatingPointFault and are connected
  // through the error guard.
  void FormCreate();
  void Button1Click();
  void Button2Click();
  void Button3Click();

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CentreOnPrimaryScreen();
  // Runs the calculation of the page that holds `control`, as its button does; false when the
  // control is on no formula page.
  bool CalculatePageOf(const QWidget* control);
  void StepPage(int step);
  void KeepFocusVisible();

  std::unique_ptr<Ui::TForm1> ui_;
};
