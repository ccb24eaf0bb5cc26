// Builds the window's controls; the handlers live in unitPantoneTabbed.cpp.
#include "ui/unitPantoneTabbed.h"
#include "pigmora/texts.h"
#include "ui/coretext.h"
#include "ui/anchors.h"
#include "ui/colourwheel.h"
#include "ui/controlrows.h"
#include "ui/fittedlabel.h"
#include "ui/designcolours.h"
#include "ui/formdesign.h"
#include "ui/gradientrectangle.h"
#include "ui/linememo.h"
#include "ui/lineview.h"
#include "ui/tabcontrol.h"
#include "ui/windowplacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>

using namespace pigmora::ui;
using namespace pigmora::ui::design;

namespace {

// Hands the widget back with its own type, so creating it, naming it and storing it in a member
// fit in one expression.
template <typename W> W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// On a button this has to run before placeButton, which asks for the size hint: bold text is
// wider, and a caption made bold afterwards could be cut off.
void makeBold(QWidget *widget)
{
    QFont font = widget->font();
    font.setBold(true);
    widget->setFont(font);
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(role, colour);
    widget->setPalette(palette);
}

// The design's width is kept unless the platform's font needs more room for
// the text: a clipped caption helps no one.
void placeButton(QPushButton *button, QRect design)
{
    // Enter presses the button that has the keyboard focus, as Space does.
    button->setAutoDefault(true);
    button->setGeometry(design);
    // The button grows to the right only: with a design width of 120 and a hint of 150 it becomes
    // 150 wide, while its left edge, top and height stay.
    const int needed = button->sizeHint().width();
    if (needed > design.width())
        button->resize(needed, design.height());
}

// File names are shown here: as written, never as markup.
QLabel *autoSizedLabel(const QString &text, QPoint at, QWidget *parent)
{
    auto *label = new FittedLabel(text, parent);
    label->move(at);
    label->adjustSize();
    return label;
}

// A label's place in a row: its size is its text's.
QRect at(QPoint place)
{
    return QRect(place, QSize(0, 0));
}

} // namespace

void TTabbedForm::createControls()
{
    setWindowTitle(QString::fromUtf16(kTitle));
    const QIcon wheel(QPixmap::fromImage(colourWheel(kTabIconSize)));
    setWindowIcon(wheel);
    resize(kClientSize);
    windowAnchors_ = new AnchorKeeper(this);

    HeaderToolBar = named(new QWidget(this), "HeaderToolBar");
    HeaderToolBar->setGeometry(0, 0, kClientSize.width(), kToolBarHeight);
    windowAnchors_->anchor(HeaderToolBar, Anchor::Left | Anchor::Top | Anchor::Right);
    auto *toolBarAnchors = new AnchorKeeper(HeaderToolBar);

    ToolBarLabel = named(new QLabel(HeaderToolBar), "ToolBarLabel");
    ToolBarLabel->setText(QString::fromUtf16(kTitle) + QString(16, u' '));
    ToolBarLabel->setGeometry(HeaderToolBar->rect());
    ToolBarLabel->setAlignment(Qt::AlignCenter);
    ToolBarLabel->setWordWrap(false);
    ToolBarLabel->setToolTip(QString::fromUtf16(kToolBarHint));
    makeBold(ToolBarLabel);
    toolBarAnchors->anchor(ToolBarLabel, Anchor::Left | Anchor::Top | Anchor::Right | Anchor::Bottom);

    btnHelp = named(new QPushButton(QStringLiteral("Help"), HeaderToolBar), "btnHelp");
    makeBold(btnHelp);
    placeButton(btnHelp, kHelpButton);
    toolBarAnchors->anchor(btnHelp, Anchor::Top | Anchor::Right);

    TabControl1 = named(new TabControl(kTabHeight, this), "TabControl1");
    TabControl1->setGeometry(0, kToolBarHeight, kClientSize.width(),
                             kClientSize.height() - kToolBarHeight);
    windowAnchors_->anchor(TabControl1,
                           Anchor::Left | Anchor::Top | Anchor::Right | Anchor::Bottom);
    makeBold(TabControl1->tabBar());
    TabControl1->tabBar()->setIconSize(QSize(32, 32));

    TabItem1 = named(new QWidget, "TabItem1");
    TabControl1->addTab(TabItem1, wheel, QStringLiteral("Read Pantone File"));
    TabItem2 = named(new QWidget, "TabItem2");
    TabControl1->addTab(TabItem2, QIcon(), QStringLiteral("Build Wasatch File"));
    TabControl1->setCurrentIndex(kBuildTab);
    TabControl1->layout()->activate(); // the pages get their design size now

    btnOpenPantoneFile = named(new QPushButton(QStringLiteral("Open Pantone File"), TabItem1),
                               "btnOpenPantoneFile");
    makeBold(btnOpenPantoneFile);
    placeButton(btnOpenPantoneFile, kOpenButton);
    labelPantoneFileName = named(autoSizedLabel(QStringLiteral("Pantone File Name"),
                                                kPantoneFileNameLabel, TabItem1),
                                 "labelPantoneFileName");
    labelCondition = named(autoSizedLabel(QString::fromUtf16(kConditionText), kConditionLabel, TabItem1),
                           "labelCondition");
    ComboBoxCondition = named(new QComboBox(TabItem1), "ComboBoxCondition");
    ComboBoxCondition->setGeometry(kConditionChoice);
    ComboBoxCondition->setToolTip(QString::fromUtf16(kConditionHint));
    ComboBoxCondition->setAccessibleName(QString::fromUtf16(kConditionText));
    labelCondition->setBuddy(ComboBoxCondition);
    labelCondition->hide();
    ComboBoxCondition->hide();
    memoPantone = named(new LineMemo(true, TabItem1), "memoPantone");
    memoPantone->showSizeGrip();
    readPageRows_ = new ControlRows(TabItem1, kEdgeMargin);
    readPageRows_->addRow({{btnOpenPantoneFile, kOpenButton}, {labelPantoneFileName, at(kPantoneFileNameLabel)}});
    readPageRows_->addRow({{labelCondition, at(kConditionLabel)},
                           {ComboBoxCondition, kConditionChoice.translated(kConditionGap, 0), true}});
    readPageRows_->setView(memoPantone, kMemoTop);

    buttonConvertWasatch = named(
        new QPushButton(QStringLiteral("Convert to Wasatch File"), TabItem2), "buttonConvertWasatch");
    makeBold(buttonConvertWasatch);
    placeButton(buttonConvertWasatch, kConvertButton);
    CheckBoxCSV = named(new QCheckBox(QStringLiteral("Create Wasatch CSV"), TabItem2), "CheckBoxCSV");
    CheckBoxCSV->setGeometry(kCsvBox);
    CheckBoxCSV->setChecked(true);
    CheckBoxCSV->setToolTip(QString::fromUtf16(kCsvBoxHint));
    CheckBoxAppend = named(new QCheckBox(QString::fromUtf16(kAppendText), TabItem2), "CheckBoxAppend");
    CheckBoxAppend->setGeometry(kAppendBox);
    CheckBoxAppend->setAccessibleDescription(QString::fromUtf16(kAppendHoverText));
    CheckBoxPantoneNames = named(new QCheckBox(QString::fromUtf16(kPantoneNamesText), TabItem2),
                                 "CheckBoxPantoneNames");
    CheckBoxPantoneNames->setChecked(true);
    CheckBoxPantoneNames->setToolTip(QString::fromUtf16(kPantoneNamesHint));
    for (QCheckBox *box : {CheckBoxCSV, CheckBoxAppend, CheckBoxPantoneNames}) {
        makeBold(box);
        box->installEventFilter(this);
    }
    // As wide as its bold text, as the design gives no width.
    CheckBoxPantoneNames->setGeometry(kPantoneNamesBox);
    CheckBoxPantoneNames->resize(CheckBoxPantoneNames->sizeHint().width(), kPantoneNamesBox.height());
    buttonSaveWasatch = named(new QPushButton(QString::fromUtf16(kSaveButtonText), TabItem2),
                              "buttonSaveWasatch");
    makeBold(buttonSaveWasatch);
    placeButton(buttonSaveWasatch, kSaveButton);
    buttonSaveWasatch->setToolTip(QStringLiteral("Save the lines of the view below, as they are now (%1)")
                                      .arg(QKeySequence(QKeySequence::Save).toString(QKeySequence::NativeText)));
    // Empty until a conversion or a save has something to say: a file name
    // here would read as a result.
    labelWasatchColorFile = named(autoSizedLabel(QString(),
                                                 kWasatchColorFileLabel, TabItem2),
                                  "labelWasatchColorFile");
    memoWasatchSpecialColors = named(new LineMemo(false, TabItem2), "memoWasatchSpecialColors");
    buildPageRows_ = new ControlRows(TabItem2, kEdgeMargin);
    buildPageRows_->addRow({{buttonConvertWasatch, kConvertButton},
                            {CheckBoxCSV, kCsvBox},
                            {CheckBoxAppend, kAppendBox},
                            {buttonSaveWasatch, kSaveButton}});
    buildPageRows_->addRow({{CheckBoxPantoneNames, kPantoneNamesBox}, {labelWasatchColorFile, at(kWasatchColorFileLabel)}});
    buildPageRows_->setView(memoWasatchSpecialColors, kMemoTop);

    RectangleProgress = named(new GradientRectangle(QColor::fromRgba(kAquamarine),
                                                    QColor::fromRgba(kBlue), this),
                              "RectangleProgress");
    RectangleProgress->setGeometry(kProgressBar);
    RectangleProgress->hide();
    RectangleProgress->raise();

    dlgOpenPantoneFile.title = QString::fromUtf16(kOpenDialogTitle);
    dlgOpenPantoneFile.filter = QString::fromUtf16(kOpenDialogFilter);
    dlgSaveWasatchColorFile.fileName = widened(pigmora::kSpecialColorsFileName);

    setAcceptDrops(true);
    applyDesignColours();
    setTabOrder();
    placeControls();
}

void TTabbedForm::placeControls()
{
    btnHelp->resize(qMax(kHelpButton.width(), btnHelp->sizeHint().width()),
                    textHeight(btnHelp, kHelpButton.height()));
    readPageRows_->place();
    buildPageRows_->place();
    fitMinimumSize();
}

// Text drawn on the window's own background, or on a button's.
void TTabbedForm::applyDesignColours()
{
    const QPalette &shown = palette();
    const bool dark = isDarkPalette(shown);
    const QColor window = shown.color(QPalette::Window);
    setTextColour(ToolBarLabel, readableColour(kBlue, window, dark));
    setTextColour(btnHelp, readableColour(kIndigo, shown.color(QPalette::Button), dark));
    for (QCheckBox *box : {CheckBoxCSV, CheckBoxAppend, CheckBoxPantoneNames})
        setTextColour(box, readableColour(kBlue, window, dark));
    TabControl1->tabBar()->setTabTextColor(0, readableColour(kMidnightBlue, window, dark));
    TabControl1->tabBar()->setTabTextColor(kBuildTab, readableColour(buildTabColour_, window, dark));
}

void TTabbedForm::setBuildTabColour(QRgb design)
{
    buildTabColour_ = design;
    TabControl1->tabBar()->setTabTextColor(
        kBuildTab, readableColour(design, palette().color(QPalette::Window), isDarkPalette(palette())));
}

// Reading order: Help, the page tabs, then the page's controls left to right
// and top to bottom. A view stands in the order twice: the memo, whose focus
// goes to the widget that shows its lines, and that widget itself, which
// Tab leaves for what follows it.
void TTabbedForm::setTabOrder()
{
    const auto view = [](LineMemo *memo) {
        return QList<QWidget *>{memo, memo->view(), memo->warningsLine()};
    };
    const QList<QWidget *> order = QList<QWidget *>{btnHelp, TabControl1->tabBar(), btnOpenPantoneFile,
                                                    ComboBoxCondition}
                                   + view(memoPantone)
                                   + QList<QWidget *>{buttonConvertWasatch, CheckBoxCSV, CheckBoxAppend,
                                                      buttonSaveWasatch, CheckBoxPantoneNames}
                                   + view(memoWasatchSpecialColors);
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
}

// The least size at which every control is whole and none covers another:
// the progress bar, the Save button and the saved-file label set the width;
// the page's controls and a few lines of the view the height. The title and
// Help never meet at that width.
void TTabbedForm::fitMinimumSize()
{
    const int width = std::max({RectangleProgress->geometry().right() + 1 + kEdgeMargin,
                                readPageRows_->minimumWidth(), buildPageRows_->minimumWidth()});
    // The rows are deepest at the least width, where the most of them wrap.
    const int rowsEnd = std::max(readPageRows_->viewTopAt(width), buildPageRows_->viewTopAt(width));
    const int viewLines = 4;
    const int height = kToolBarHeight + kTabHeight + rowsEnd + fontMetrics().lineSpacing() * viewLines
                       + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8
                       + memoPantone->warningsLine()->sizeHint().height();
    // Never larger than the screen's room: the views then show fewer lines.
    const QSize least(width, qMax(height, RectangleProgress->geometry().bottom() + 1));
    setMinimumSize(screen() ? fittedMinimum(least, screen()->availableGeometry(), expectedFrame()) : least);
}
