// The start-up reference: Kolibra's widget tree built in code, with the same texts and geometry,
// but no style, font, icon, locale or click handling of its own. What it costs to open is the
// toolkit's floor for this widget set.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>
#include <cstddef>

namespace {

// Opens a fixed-size window of nested tabs and connects no signals, so the cost is that of
// creating and showing the widgets. Three constant tables each describe the controls of one tab
// page, and Page() turns a table into widgets on a new page. main() builds from the outside in:
// the window, the outer tabs, an inner tab widget on each outer page, then the pages with the
// controls. Widgets made with new end up owned by their Qt parent, so nothing is deleted by hand.
enum Kind { kLabel, kEdit, kCombo, kButton, kMemo };

// One widget of a page. Rows are filled by position, so a new or moved field changes the meaning
// of the rows in all three tables.
struct Control {
  Kind kind;
  // x, y, width and height in pixels within the page: {8, 32, 912, 226} covers x from 8 to 919 and
  // y from 32 to 257.
  QRect geometry;
  const char* text;  // a combo box's items are separated by "\n"
  // Read for kEdit alone; a memo is made read-only whatever stands here.
  bool read_only;
  // Zero-based, and read for kCombo alone.
  int current_index;
};

// Copied from the window's layout file (app/tform1.ui), page by page.
// TabSheet1
const Control kPage1[] = {
    {kLabel, {8, 13, 67, 15}, "Bemerkung ", false, 0},
    {kMemo, {8, 32, 912, 226}, R"text(Auf der Suche nach einer Minimal-Re-Zahl für diverse Profile hatte ich Versuche mit XFoil gemacht.
Habe also Profile geladen und dann immer eine Alfa-Sequenz von 0-20° in 0.5°-Schritten gerechnet.
Dabei hatte ich die Anzahl der Profilpunkte immer mit (PPAR N 121) eingestellt.
Angefangen habe ich mit einer großen Re-Zahl von z.B. 500.000 diese dann in Schritten verkleinert .
Das Spiel habe ich dann solange getrieben , bis sich die Alfa-Ca-Kurve von halbwegs glatten Kurve in ausgefranzt oder stark abweichend gewandelt hatte ..
 
Ergebnis ist die folgende Empirische Näherungsformel , ganz grob , so als ersten Hinweis auf die Verwendbarkeit des Profiles.
 
Min_Re_WY = Profildicke[%] * 10000  
 
Profildicke in % , also beim Clarky (11,7%)  , beim NACA2415 (15%) usw.
 
Beim Clarky käme dann Min_Re_WY = 117.000 
und beim 
NACA2415 , Min_Re_WY = 150.000
raus.)text", true, 0},
    {kEdit, {8, 264, 80, 23}, "10", false, 0},
    {kLabel, {96, 264, 90, 15}, "Profildicke in [%]", false, 0},
    {kButton, {8, 293, 112, 25}, "Min_Re berechnen", false, 0},
    {kEdit, {8, 327, 80, 23}, "", true, 0},
    {kLabel, {96, 327, 366, 15}, "Minmal ReZahl , ganz grob als ersten Hinweis zur Verwendbarkeit !", false, 0},
};
// TabSheet2
const Control kPage2[] = {
    {kLabel, {8, 13, 67, 15}, "Bemerkung ", false, 0},
    {kMemo, {8, 40, 912, 226}, R"text(Bei der Suche nach Formeln bin ich im Beitrag eines Modellflug-Forums auf die folgende Faustformel gestoßen.

Flächenbelastung , Profildicke

Hier geht es zum Modellflug-Forum :
https://www.rc-network.de/

Die Formel stammt dort aus einem Buch über Nurflügel-Modelle.

Profildicke = 1,75*(G/F)^0,5 
Profildicke in [%]
G(Masse) in [gramm]
F(Fläche) in [dm^2])text", true, 0},
    {kCombo, {96, 289, 176, 23}, "[mm^2] ; Quadrat-Millimeter\n[dm^2] ; Quadrat-Dezimeter\n[m^2] ; Quadrat-Meter", false, 1},
    {kEdit, {8, 289, 80, 23}, "55", false, 0},
    {kLabel, {280, 288, 330, 15}, "Flächeninhalt (Auftriebserzeugende Fläche in der Draufsicht)", false, 0},
    {kEdit, {8, 318, 80, 23}, "2000", false, 0},
    {kCombo, {96, 320, 176, 23}, "[g] ; Gramm\n[kg] ; Kilo-Gramm", false, 0},
    {kLabel, {280, 320, 82, 15}, "Modell-Masse ", false, 0},
    {kButton, {8, 350, 160, 25}, "Profildicke [%] berechnen", false, 0},
    {kEdit, {7, 382, 80, 23}, "", false, 0},
    {kLabel, {96, 382, 77, 15}, "Profildicke [%]", false, 0},
};
// TabSheet5
const Control kPage3[] = {
    {kLabel, {8, 13, 67, 15}, "Bemerkung ", false, 0},
    {kMemo, {8, 40, 912, 226}, R"text(Die Re-Zahl oder Reynolds-Zahl spielt in der Aerodynamik eine wichtige Rolle.

Siehe hierzu auch :
https://de.wikipedia.org/wiki/Reynolds-Zahl

Für den Flugmodellbau kommt man mit der folgenden Formel (Luft als Medium) ganz gut klar.

Re = t * v * 69930
t = Profiltiefe in [m]
v = Geschwindigkeit in [m/s]

Die Zahl 69930 ergibt sich aus Werten für Luftdichte und dynamische Viskosität der Luft.
Wenn man es genauer rechnen will , oder auch für andere Gase , dann wird alles sehr viel komplizierter , weil dann auch noch die Temperatur und der Druck eine 
Rolle spielt.
)text", true, 0},
    {kEdit, {8, 289, 80, 23}, "300", false, 0},
    {kEdit, {8, 318, 80, 23}, "50", false, 0},
    {kCombo, {96, 320, 192, 23}, "[m/s] ; Meter pro Sekunde\n[km/h] ; Kilometer pro Stunde", false, 1},
    {kCombo, {96, 289, 192, 23}, "[mm] ; Millimeter\n[m] ; Meter", false, 0},
    {kLabel, {296, 288, 51, 15}, "Profiltiefe", false, 0},
    {kLabel, {296, 320, 90, 15}, "Geschwindigkeit", false, 0},
    {kButton, {8, 350, 160, 25}, "Re-Zahl berechnen", false, 0},
    {kEdit, {7, 382, 80, 23}, "", false, 0},
    {kLabel, {96, 382, 44, 15}, "Re-Zahl", false, 0},
};

// Builds one page from a table and appends it to `tabs`. Taking the array by reference lets the
// compiler deduce N, so a row added to a table needs no count elsewhere. The widgets are created
// in row order, which is also the order in which the Tab key moves through them.
template <std::size_t N>
void Page(QTabWidget* tabs, const char* title, const Control (&controls)[N]) {
  // Has no parent until addTab() below hands it to the tab widget, which then owns it and the
  // controls on it.
  auto* page = new QWidget;
  for (const Control& control : controls) {
    // The tables hold UTF-8; decoding them as Latin-1 would garble texts such as "Flächeninhalt".
    const QString text = QString::fromUtf8(control.text);
    QWidget* widget = nullptr;
    switch (control.kind) {
      case kLabel: {
        auto* label = new QLabel(text, page);
        // Keeps QLabel from guessing, as its default format does, whether a text is rich text.
        label->setTextFormat(Qt::PlainText);
        widget = label;
        break;
      }
      case kEdit: {
        auto* edit = new QLineEdit(text, page);
        edit->setReadOnly(control.read_only);
        widget = edit;
        break;
      }
      case kCombo: {
        auto* combo = new QComboBox(page);
        combo->setEditable(true);
        // The box is editable, and under the default policy Return would append the typed text to
        // the list.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(text.split(QLatin1Char('\n')));
        // Needs the items in place: index 1 picks "[dm^2] ; Quadrat-Dezimeter" from the three area
        // units, while a box still empty has no item 1 to select.
        combo->setCurrentIndex(control.current_index);
        widget = combo;
        break;
      }
      case kButton:
        widget = new QPushButton(text, page);
        break;
      case kMemo: {
        auto* memo = new QPlainTextEdit(page);
        // The bar takes up its width whether or not the text overflows. With the horizontal one
        // off, long lines rely on the editor's default wrapping.
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        memo->setPlainText(text);
        memo->setReadOnly(true);
        widget = memo;
        break;
      }
    }
    // No layout manages the page, so the position stays as given. Each Kind has a case above; a
    // new one without a case would arrive here with a null pointer.
    widget->setGeometry(control.geometry);
  }
  tabs->addTab(page, QString::fromUtf8(title));
}

// The geometry is relative to `parent`, which also owns the result.
QTabWidget* Tabs(QWidget* parent, const QRect& geometry) {
  auto* tabs = new QTabWidget(parent);
  tabs->setGeometry(geometry);
  return tabs;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Must exist before the first widget, and as the earlier local it is destroyed after `window`.
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QString::fromUtf8("Kolibra , V1.0 Erstausgabe für Linux, Dezember 2026"));
  window.setFixedSize(987, 691);

  // Leaves 987 - 8 - 968 = 11 pixels free at the right and 691 - 8 - 672 = 11 at the bottom.
  QTabWidget* outer = Tabs(&window, {8, 8, 968, 672});
  auto* empirical = new QWidget;
  outer->addTab(empirical, QString::fromUtf8("Empirische Formeln"));
  QTabWidget* empirical_tabs = Tabs(empirical, {8, 8, 938, 624});
  Page(empirical_tabs, "Minimal-ReZahl", kPage1);
  Page(empirical_tabs, "Flächenbelastung und Profildicke", kPage2);
  auto* founded = new QWidget;
  outer->addTab(founded, QString::fromUtf8("Fundierte Formeln"));
  QTabWidget* founded_tabs = Tabs(founded, {8, 8, 938, 624});
  Page(founded_tabs, "Re-Zahl berechnen", kPage3);

  // The tree is complete here, so the children appear with the window; a child added later would
  // need its own show().
  window.show();
  return application.exec();
}
