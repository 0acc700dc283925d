// The main window: a fixed-size frame around two levels of tab pages, one formula per page.
#pragma once

#include <QWidget>
#include <array>
#include <memory>

#include "entry/regional_settings.h"
#include "pages/formula_pages.h"

class QPushButton;
class QScreen;

namespace Ui {
class TForm1;
}

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 987;
  static constexpr int kClientHeight = 691;
  // A fixed frame with the title and the close box only.
  static constexpr Qt::WindowFlags kWindowFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                  Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                                  Qt::MSWindowsFixedSizeDialogHint;

  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // The 37 controls, built from the layout, each under its own name.
  const Ui::TForm1& controls() const { return *ui_; }

  // One formula page: the tab page, its first entry field (which takes the focus when the page is
  // shown), its button and the handler the button runs, and the controls the handler reads.
  struct FormulaPage {
    QWidget* sheet;
    QPushButton* button;
    void (TForm1::*handler)();
    kolibra::pages::PageControls controls;
    QLineEdit* firstEntry() const { return controls.first; }
  };
  using FormulaPages = std::array<FormulaPage, kolibra::pages::kPages.size()>;
  // The formula pages in reading order, one for each row of kolibra::pages::kPages: "Minimal-ReZahl",
  // "Flächenbelastung und Profildicke", "Re-Zahl berechnen". Every wiring of the pages goes
  // through this table.
  const FormulaPages& formulaPages() const { return pages_; }
  // The formula page that holds `control`, or null.
  const FormulaPage* PageOf(const QWidget* control) const;

  // The regional settings in force: read from the system at construction and again when it
  // announces a change; the page handlers read and write numbers by them.
  const kolibra::entry::RegionalSettings& regionalSettings() const { return settings_; }
  void setRegionalSettings(const kolibra::entry::RegionalSettings& settings) { settings_ = settings; }

  // Event handlers; the click handlers may throw fp::FloatingPointFault and are connected
  // through the error guard.
  void FormCreate();
  void Button1Click();
  void Button2Click();
  void Button3Click();

 protected:
  void changeEvent(QEvent* event) override;
  bool nativeEvent(const QByteArray& event_type, void* message, qintptr* result) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Finds each row's controls by the names of the page table, after checking the layout against it.
  void BindPages();
  // Has each entry's description name the unit its box has chosen, and keeps it so.
  void DescribeUnits();
  void CentreOnPrimaryScreen();
  // Moves the window back into its screen's available area when that changes (KeepOnScreen).
  void WatchScreen(QScreen* screen);
  void KeepOnScreen();
  // Runs the calculation of the page that holds `control`, as its button does; false when the
  // control is on no formula page.
  bool CalculatePageOf(const QWidget* control);
  // The index in formulaPages() of the page shown, and its first entry field taking the focus.
  int ShownPage() const;
  void FocusShownPage();
  void StepPage(int step);
  void CalculatePageOfButton(const QPushButton* button);

  std::unique_ptr<Ui::TForm1> ui_;
  FormulaPages pages_;
  kolibra::entry::RegionalSettings settings_;
  bool watching_screen_ = false;
  QMetaObject::Connection screen_area_changed_;
};
