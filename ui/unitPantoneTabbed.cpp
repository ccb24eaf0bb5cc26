#include "ui/unitPantoneTabbed.h"
#include "conversion/checks.h"
#include "conversion/cxf.h"
#include "conversion/errors.h"
#include "conversion/filekind.h"
#include "conversion/spotcolourfile.h"
#include "conversion/texts.h"
#include "ui/errorreport.h"
#include "ui/formdesign.h"
#include "ui/gradientrectangle.h"
#include "ui/linememo.h"
#include "ui/outputbatch.h"
#include "ui/pumping.h"
#include "ui/tabcontrol.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QScopeGuard>
#include <QPushButton>

using namespace pigmora;
using namespace pigmora::ui;
using namespace pigmora::ui::design;

namespace {

void setLabelText(QLabel *label, const QString &text)
{
    label->setText(text);
    label->adjustSize();
}

// Marks the window busy for the life of a handler.
class BusyScope {
public:
    explicit BusyScope(bool &busy) : busy_(busy) { busy_ = true; }
    ~BusyScope() { busy_ = false; }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    bool &busy_;
};

} // namespace

TTabbedForm::TTabbedForm(DialogSeam *seam, QWidget *parent)
    : QWidget(parent), ownSeam_(seam ? nullptr : std::make_unique<QtDialogSeam>()),
      seam_(seam ? seam : ownSeam_.get())
{
    setObjectName(QStringLiteral("TabbedForm"));
    createControls();
    memoPantone->setAlignColumns(true);
    connectHandlers();
    guarded([this] { FormCreate(this); });
}

TTabbedForm::~TTabbedForm() = default;

template <typename Handler> void TTabbedForm::guarded(Handler &&handler)
{
    try {
        handler();
    } catch (...) {
        reportUnhandledException(*seam_, this);
    }
}

void TTabbedForm::connectHandlers()
{
    connect(btnOpenPantoneFile, &QPushButton::clicked, this,
            [this] { guarded([this] { btnOpenPantoneFileClick(btnOpenPantoneFile); }); });
    connect(buttonConvertWasatch, &QPushButton::clicked, this,
            [this] { guarded([this] { buttonConvertWasatchClick(buttonConvertWasatch); }); });
    connect(btnHelp, &QPushButton::clicked, this,
            [this] { guarded([this] { btnHelpClick(btnHelp); }); });
    connect(TabControl1->tabBar(), &QTabBar::tabBarClicked, this, [this](int index) {
        if (index == kBuildTab)
            guarded([this] { TabItem2Click(TabItem2); });
    });
    // Commas in names only matter to the CSV form.
    connect(CheckBoxCSV, &QCheckBox::toggled, this, [this] {
        if (!busy_ && !colourTable_->isEmpty())
            checkColourTable();
    });
}

bool TTabbedForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == CheckBoxCSV || watched == CheckBoxAppend) {
        if (event->type() == QEvent::Enter)
            guarded([this, watched] { CheckBoxAppendMouseEnter(watched); });
        else if (event->type() == QEvent::Leave)
            guarded([this, watched] { CheckBoxAppendMouseLeave(watched); });
    }
    return QWidget::eventFilter(watched, event);
}

void TTabbedForm::FormCreate(QObject *)
{
    TabControl1->setCurrentIndex(0);
    emptyTableView();
    memoWasatchSpecialColors->clearLines();
    TabControl1->tabBar()->setTabEnabled(kBuildTab, true);
    buttonConvertWasatch->setEnabled(false);
}

void TTabbedForm::btnOpenPantoneFileClick(QObject *)
{
    if (busy_)
        return;
    BusyScope busy(busy_);
    yieldProcessor();
    try {
        emptyTableView();
        setBuildTabLoaded(false);
        pumpEvents();
        if (!dlgOpenPantoneFile.execute(*seam_, this)) {
            yieldProcessor();
            return;
        }
        const QString path = dlgOpenPantoneFile.fileName;
        const QFileInfo file(path);
        QString kind; // stays empty when the file is gone by now
        if (file.exists() && !file.isDir()) {
            RectangleProgress->show();
            LineList lines = LineList::fromFile(path);
            setLabelText(labelPantoneFileName, path);
            kind = validatePantoneFile(lines);
            if (kind == textFile_Type) {
                setColourTable(std::move(lines));
            } else if (kind == cxf3_Type) {
                readCxF(path);
            } else {
                setLabelText(labelPantoneFileName, QString());
                emptyTableView();
                setBuildTabLoaded(false);
            }
        }
        if (kind != Error_Type) {
            setLabelText(labelPantoneFileName, file.fileName());
            setBuildTabLoaded(true);
            buttonConvertWasatch->setEnabled(true);
        }
        yieldProcessor();
        labelPantoneFileName->show();
        RectangleProgress->hide();
    } catch (...) {
        emptyTableView();
        TabControl1->tabBar()->setTabEnabled(kBuildTab, false);
        seam_->showMessage(this, MessageType::Information, inputFileErrorMessage());
        setLabelText(labelPantoneFileName, QString());
        labelPantoneFileName->show();
        RectangleProgress->hide();
    }
}

void TTabbedForm::buttonConvertWasatchClick(QObject *)
{
    if (busy_)
        return;
    if (colourTable_->isEmpty()) {
        seam_->showMessage(this, MessageType::Error, kPantoneFileNotSelected.toString());
        return;
    }
    BusyScope busy(busy_);
    memoWasatchSpecialColors->clearLines();
    pumpEvents();
    yieldProcessor();
    if (CheckBoxCSV->isChecked())
        dlgSaveWasatchColorFile.fileName = kCsvFileName.toString();
    buildWasatchTable();
}

void TTabbedForm::TabItem2Click(QObject *)
{
    RectangleProgress->hide();
}

void TTabbedForm::CheckBoxAppendMouseEnter(QObject *)
{
    yieldProcessor();
    labelWasatchColorFile->hide();
    CheckBoxAppend->setText(QString::fromUtf16(kAppendHoverText));
    CheckBoxAppend->resize(kAppendBoxHoverWidth, CheckBoxAppend->height());
}

void TTabbedForm::CheckBoxAppendMouseLeave(QObject *)
{
    CheckBoxAppend->setText(QString::fromUtf16(kAppendText));
    CheckBoxAppend->resize(kAppendBox.width(), CheckBoxAppend->height());
    labelWasatchColorFile->show();
}

void TTabbedForm::btnHelpClick(QObject *)
{
    seam_->openAddress(userGuideUrl());
}

QString TTabbedForm::validatePantoneFile(const LineList &lines) const
{
    return pigmora::validatePantoneFile(lines);
}

void TTabbedForm::SplitTextIntoWords(QStringView text, WordList *words)
{
    if (!words) {
        seam_->showMessage(this, MessageType::Error, inputFileErrorMessage());
        return;
    }
    pigmora::SplitTextIntoWords(text, *words);
}

void TTabbedForm::readCxF(const QString &path)
{
    XMLDocument_CxF.fileName = path;
    const auto close = qScopeGuard([this] { XMLDocument_CxF.fileName.clear(); });
    // The bar starts empty in front of everything; the open workflow shows
    // the file-name label again when the read is over.
    RectangleProgress->hide();
    RectangleProgress->raise();
    RectangleProgress->resize(0, kProgressBar.height());
    RectangleProgress->show();
    labelPantoneFileName->hide();
    pumpEvents();
    TableOrigin origin{true, {}};
    LineList table = readCxFFile(XMLDocument_CxF.fileName,
                                 [this](int width) { showProgress(width); }, &origin.lines);
    setColourTable(std::move(table), std::move(origin));
    RectangleProgress->resize(0, kProgressBar.height());
    RectangleProgress->hide();
}

void TTabbedForm::buildWasatchTable()
{
    RectangleProgress->resize(0, kProgressBar.height());
    RectangleProgress->show();
    // Boxes first: hiding a box under the pointer sends it a leave event,
    // whose handler shows the label again.
    CheckBoxCSV->hide();
    CheckBoxAppend->hide();
    labelWasatchColorFile->hide();
    pumpEvents();
    yieldProcessor();

    // The box is hidden while the run lasts, so one reading serves every row.
    const OutputForm form = chosenForm();
    // The lines show their swatches as they arrive.
    memoWasatchSpecialColors->setColourRows(colourRows_, ColourRows::View::Output);
    OutputBatch batch(memoWasatchSpecialColors);
    try {
        convertColourTable(
            *colourTable_, form, [&batch](QStringView line) { batch.add(line); },
            [this, &batch](int width) {
                batch.flush();
                showProgress(width);
            });
        batch.flush();
    } catch (...) {
        batch.flush();
        restoreAfterConversion();
        throw;
    }
    RectangleProgress->hide();
    pumpEvents();
    yieldProcessor();
    saveSpecialColourFile();
}

void TTabbedForm::saveSpecialColourFile()
{
    if (!dlgSaveWasatchColorFile.execute(*seam_, this)) {
        yieldProcessor();
        restoreAfterConversion();
        return;
    }
    try {
        const QString path = dlgSaveWasatchColorFile.fileName;
        const LineList lines = memoWasatchSpecialColors->lineList();
        // Names already in the file are found before the file is replaced.
        SharedColourRows appended;
        if (CheckBoxAppend->isChecked() && colourRows_ && QFileInfo(path).isFile()) {
            try {
                TableCheck check = colourRows_->check();
                checkAgainstExistingFile(check, colourRows_->table(), colourRows_->origin(),
                                         LineList::fromFile(path));
                appended = std::make_shared<const ColourRows>(colourRows_->sharedTable(),
                                                              colourRows_->origin(), std::move(check));
            } catch (const pigmora::Error &) {
                // The writer meets the same file and reports it.
            }
        }
        SpecialColourFileWriter writer(path, CheckBoxAppend->isChecked());
        for (qsizetype i = 0; i < lines.count(); ++i)
            writer.addLine(lines[i]);
        writer.commit();
        setLabelText(labelWasatchColorFile, path);
        if (appended)
            memoWasatchSpecialColors->setColourRows(appended, ColourRows::View::Output);
    } catch (...) {
        seam_->showMessage(this, MessageType::Error, outputFileErrorMessage());
    }
    labelWasatchColorFile->show();
    pumpEvents();
    CheckBoxCSV->show();
    CheckBoxAppend->show();
}

void TTabbedForm::setColourTable(LineList table, TableOrigin origin)
{
    colourTable_ = std::make_shared<const LineList>(std::move(table));
    tableOrigin_ = std::move(origin);
    memoPantone->setLines(*colourTable_);
    checkColourTable();
}

void TTabbedForm::checkColourTable()
{
    colourRows_ = std::make_shared<const ColourRows>(
        colourTable_, tableOrigin_, pigmora::checkColourTable(*colourTable_, chosenForm(), tableOrigin_));
    memoPantone->setColourRows(colourRows_, ColourRows::View::Table);
}

OutputForm TTabbedForm::chosenForm() const
{
    return CheckBoxCSV->isChecked() ? OutputForm::Csv : OutputForm::SpecialColours;
}

void TTabbedForm::emptyTableView()
{
    colourTable_ = std::make_shared<const LineList>();
    tableOrigin_ = TableOrigin();
    colourRows_.reset();
    memoPantone->clearLines();
}

void TTabbedForm::setBuildTabLoaded(bool loaded)
{
    TabControl1->tabBar()->setTabEnabled(kBuildTab, loaded);
    TabControl1->tabBar()->setTabTextColor(kBuildTab,
                                           QColor::fromRgba(loaded ? kForestGreen : kDimGrey));
}

void TTabbedForm::showProgress(int width)
{
    RectangleProgress->resize(width, kProgressBar.height());
    RectangleProgress->show();
    pumpEvents();
}

void TTabbedForm::restoreAfterConversion()
{
    RectangleProgress->hide();
    labelWasatchColorFile->show();
    CheckBoxCSV->show();
    CheckBoxAppend->show();
}
