// The Window page: the screen elements, the terminal's cell size, its colours and the
// scrolling speed.
#include "gui/notebook/PageBuilders.h"
#include "gui/notebook/PageControls.h"

#include "gui/notebook/CellSizes.h"
#include "options/Options.h"
#include "options/binding/NotebookBinding.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace yax::gui {

namespace {
constexpr int kFontList = 20701;
constexpr int kColorLists[4] = {20702, 20703, 20704, 20705};
constexpr const char* kColorLabels[4] = {"Background", "Foreground", "Italic", "Blink"};
constexpr int kBackgroundColors = 8;
constexpr int kColors = 16;

// A cell size as the list shows it, "%2d X %2d": the list names sizes in pixels only,
// as every size is drawn with the one terminal font.
QString CellSizeText(FontCell cell)
{
    const std::string text = FontSizeText(cell.Width, cell.Height, "");
    return QString::fromStdString(text.substr(0, text.find(" (")));
}

QComboBox* MakeList(int id)
{
    auto* list = new QComboBox;
    list->setObjectName(QString::number(id));
    // Wide enough for the longest name ("Light Magenta") once the list is filled.
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return list;
}
} // namespace

QWidget* BuildWindowPage(QWidget* parent)
{
    QWidget* page = MakePage(20009, parent);

    QGroupBox* elements = MakeGroup("Screen Elements");
    auto* checks = new QVBoxLayout(elements);
    AddChecks(checks, {{20431, "Initial help window"}, {20432, "Toolbar visible"}, {20450, "Large toolbar"},
                       {20433, "Status line"}, {20434, "Chat field"}});
    checks->addWidget(MakeCheck(20448, "Disable RD/SD LEDs", true));
    AddChecks(checks, {{20449, "Big cursor"}, {20437, "Window to top if DCD"}, {20451, "...to top after transfer"}});
    checks->addStretch();

    QGroupBox* font = MakeGroup("Font size");
    auto* fontBox = new QVBoxLayout(font);
    fontBox->addWidget(MakeList(kFontList));

    QGroupBox* colors = MakeGroup("Colors");
    auto* colorGrid = new QGridLayout(colors);
    for (int i = 0; i < 4; ++i) {
        QComboBox* list = MakeList(kColorLists[i]);
        colorGrid->addWidget(MakeLabel(kColorLabels[i], list), i, 0);
        colorGrid->addWidget(list, i, 1);
    }

    QGroupBox* scrolling = MakeGroup("Scrolling");
    auto* speeds = new QGridLayout(scrolling);
    QButtonGroup* speed = MakeRadioGroup(page);
    const char* speedTexts[] = {"normal", "brisk", "fast", "brute"};
    for (int j = 0; j < 4; ++j)
        speeds->addWidget(MakeRadio(speed, 20310 + j, speedTexts[j]), j / 2, j % 2);

    auto* right = new QVBoxLayout;
    right->addWidget(font);
    right->addWidget(colors);
    right->addWidget(scrolling);
    right->addStretch();
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(elements);
    layout->addLayout(right);
    return page;
}

void FillWindowPageLists(QWidget* page, int fontWidth, int fontHeight, const int colors[4])
{
    if (auto* list = page->findChild<QComboBox*>(QString::number(kFontList))) {
        int selected = -1;
        for (const FontCell& cell : CellSizes()) {
            if (cell.Width == fontWidth && cell.Height == fontHeight)
                selected = list->count();
            list->addItem(CellSizeText(cell));
        }
        // A size the terminal does not offer selects nothing, so it is kept.
        list->setCurrentIndex(selected);
    }
    for (int i = 0; i < 4; ++i) {
        auto* list = page->findChild<QComboBox*>(QString::number(kColorLists[i]));
        if (!list)
            continue;
        int count = i == 0 ? kBackgroundColors : kColors;
        for (int c = 0; c < count; ++c)
            list->addItem(QString::fromLatin1(ColorName(c)));
        list->setCurrentIndex(colors[i] >= 0 && colors[i] < count ? colors[i] : -1);
    }
}

} // namespace yax::gui
