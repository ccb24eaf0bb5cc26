#include "ui/unitPantoneTabbed.h"
#include "pigmora/texts.h"
#include "ui/filekindtags.h"
#include "ui/coretext.h"
#include "ui/errorreport.h"
#include "ui/formdesign.h"
#include "ui/gradientrectangle.h"
#include "ui/linememo.h"
#include "ui/outputbatch.h"
#include "ui/plaintext.h"
#include "ui/pumping.h"
#include "ui/tabcontrol.h"
#include "ui/userguide.h"
#include "ui/windowplacement.h"
#include "ui/windowsettings.h"
#include "ui/windowtexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDir>
#include <QDropEvent>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QScopeGuard>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QShortcut>
#include <QStandardPaths>
#include <QToolTip>

using namespace pigmora;
using namespace pigmora::ui;
using namespace pigmora::ui::design;

namespace {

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

// A path as the saved-file label shows it: the home folder as "~", so the
// label stays short; its tooltip has the whole path.
QString shownPath(const QString &path)
{
    const QString home = QDir::homePath();
    if (home.size() > 1 && path.startsWith(home + u'/'))
        return u'~' + path.sliced(home.size());
    return path;
}

// What the saved-file label says after a save: the colours written, each
// one line.
QString savedText(qsizetype colours, const QString &path, bool appended)
{
    const QString counted = colours == 1 ? QStringLiteral("1 colour") : QStringLiteral("%1 colours").arg(colours);
    return (appended ? QStringLiteral("Added %1 to %2") : QStringLiteral("Saved %1 to %2"))
        .arg(counted, shownPath(path));
}

QString notSavedText(const QString &path)
{
    return QStringLiteral("Not saved: %1").arg(shownPath(path));
}

QString notConvertedText(const QString &reason)
{
    return QStringLiteral("Not converted: %1").arg(reason);
}

std::size_t formIndex(OutputForm form)
{
    return form == OutputForm::Csv ? 0 : 1;
}

QString formFileName(OutputForm form)
{
    return widened(form == OutputForm::Csv ? kCsvFileName : kSpecialColorsFileName);
}

QString tickedText(QStringView box, bool ticked)
{
    return (ticked ? QStringLiteral("\"%1\" is ticked") : QStringLiteral("\"%1\" is unticked")).arg(box);
}

bool chosen(const Job &job, OutputForm form, const NameRule &names)
{
    const JobOptions &now = job.options();
    return now.form == form && now.names.allNames == names.allNames && now.names.hint == names.hint;
}

// The job works in the form and under the rule chosen; told the ones it has,
// it keeps its checks.
void choose(Job &job, OutputForm form, const NameRule &names)
{
    if (!chosen(job, form, names))
        job.choose(form, names);
}

// A drop opens the file where it is: the source is told it was copied (or
// linked), never moved, so no file manager takes the original away.
std::optional<Qt::DropAction> takenAction(Qt::DropActions offered)
{
    if (offered & Qt::CopyAction)
        return Qt::CopyAction;
    if (offered & Qt::LinkAction)
        return Qt::LinkAction;
    return std::nullopt;
}

QString folderName(const QString &path)
{
    const QString name = QDir(path).dirName();
    return name.isEmpty() || name == u'.' ? path : name;
}

// The one local file a drag carries, if it carries exactly one.
std::optional<QString> draggedFile(const QMimeData *data)
{
    if (!data || !data->hasUrls() || data->urls().size() != 1 || !data->urls()[0].isLocalFile())
        return std::nullopt;
    return data->urls()[0].toLocalFile();
}

} // namespace

TTabbedForm::TTabbedForm(DialogSeam *seam, QWidget *parent)
    : QWidget(parent), ownSeam_(seam ? nullptr : std::make_unique<QtDialogSeam>()),
      seam_(seam ? seam : ownSeam_.get())
{
    setObjectName(QStringLiteral("TabbedForm"));
    createControls();
    memoPantone->setAlignColumns(true);
    memoPantone->setStickyFirstLine(true);
    memoWasatchSpecialColors->onEdited = [this] { showResultOrEdits(); };
    connectHandlers();
    connectShortcuts();
    restoreSettings();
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
    connect(buttonSaveWasatch, &QPushButton::clicked, this,
            [this] { guarded([this] { buttonSaveWasatchClick(buttonSaveWasatch); }); });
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
    // The rows that become lines change with the box, and so do the findings.
    connect(CheckBoxPantoneNames, &QCheckBox::toggled, this, [this](bool ticked) {
        openWindowSettings().setValue(QLatin1String(kPantoneNamesKey), ticked);
        if (!busy_ && !colourTable_->isEmpty())
            checkColourTable();
    });
    // Activated, not changed: filling the list for a new file reads nothing.
    connect(ComboBoxCondition, &QComboBox::activated, this,
            [this](int index) { guarded([this, index] { conditionChosen(index); }); });
}

void TTabbedForm::connectShortcuts()
{
    const auto onKeys = [this](std::initializer_list<QKeySequence> keys, auto action) {
        for (const QKeySequence &key : keys)
            connect(new QShortcut(key, this), &QShortcut::activated, this, action);
    };
    onKeys({QKeySequence(Qt::Key_F1)}, [this] { btnHelp->click(); });
    onKeys({QKeySequence(QKeySequence::Save)}, [this] {
        if (busy_ || !buttonSaveWasatch->isEnabled())
            return;
        showPage(kBuildTab);
        buttonSaveWasatch->click();
    });
    onKeys({QKeySequence(Qt::CTRL | Qt::Key_O)}, [this] {
        if (busy_)
            return;
        showPage(0);
        btnOpenPantoneFile->click();
    });
    const auto step = [this](int by) {
        const int count = TabControl1->tabBar()->count();
        showPage((TabControl1->currentIndex() + by + count) % count);
    };
    onKeys({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)},
           [step] { step(1); });
    onKeys({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
           [step] { step(-1); });
}

// Choosing the Build page from the keyboard is choosing it as a click does.
void TTabbedForm::showPage(int index)
{
    if (!TabControl1->tabBar()->isTabEnabled(index))
        return;
    TabControl1->setCurrentIndex(index);
    if (index == kBuildTab)
        guarded([this] { TabItem2Click(TabItem2); });
}

void TTabbedForm::restoreSettings()
{
    const QSettings settings = openWindowSettings();
    dlgOpenPantoneFile.initialDir = settings.value(QLatin1String(kOpenFolderKey)).toString();
    dlgSaveWasatchColorFile.initialDir = settings.value(QLatin1String(kSaveFolderKey)).toString();
    CheckBoxPantoneNames->setChecked(settings.value(QLatin1String(kPantoneNamesKey), true).toBool());
    placeWindow(settings);
}

// Before the window is shown its frame is unknown: a title bar and a
// border of the style's measures stand in for it.
QMargins TTabbedForm::expectedFrame() const
{
    const int border = 4;
    return QMargins(border, style()->pixelMetric(QStyle::PM_TitleBarHeight) + border, border, border);
}

void TTabbedForm::placeWindow(const QSettings &settings)
{
    std::optional<LastPlace> last;
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect saved = settings.value(QLatin1String(kGeometryKey)).toRect();
    if (saved.isValid()) {
        last = LastPlace{saved, settings.value(QLatin1String(kMaximizedKey)).toBool()};
        if (QScreen *at = QGuiApplication::screenAt(saved.center()))
            screen = at;
    }
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QMargins frame = expectedFrame();
    setMinimumSize(fittedMinimum(minimumSize(), available, frame));
    setGeometry(openingGeometry(last, available, kClientSize, minimumSize(), frame));
    if (last && last->maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TTabbedForm::rememberFolders()
{
    QSettings settings = openWindowSettings();
    settings.setValue(QLatin1String(kOpenFolderKey), dlgOpenPantoneFile.initialDir);
    settings.setValue(QLatin1String(kSaveFolderKey), dlgSaveWasatchColorFile.initialDir);
}

void TTabbedForm::closeEvent(QCloseEvent *event)
{
    if (unsavedEdits()) {
        const QStringList answers = unsavedLinesAnswers();
        const QString answer = answers.value(seam_->ask(this, unsavedLinesQuestion(), answers));
        const bool saving = answer == QStringView(kSaveBeforeClosing);
        if (saving)
            guarded([this] { buttonSaveWasatchClick(buttonSaveWasatch); });
        // A save that was cancelled or failed keeps the window open.
        if (!(answer == QStringView(kCloseWithoutSaving) || (saving && !unsavedEdits()))) {
            event->ignore();
            return;
        }
    }
    QSettings settings = openWindowSettings();
    settings.setValue(QLatin1String(kGeometryKey), normalGeometry());
    settings.setValue(QLatin1String(kMaximizedKey), isMaximized());
    QWidget::closeEvent(event);
}

void TTabbedForm::dragEnterEvent(QDragEnterEvent *event)
{
    const std::optional<Qt::DropAction> action = takenAction(event->possibleActions());
    if (busy_ || !action || !draggedFile(event->mimeData()))
        return;
    event->setDropAction(*action);
    event->accept();
}

// The source proposes again as the pointer moves or a key changes; the
// answer stays a copy or a link.
void TTabbedForm::dragMoveEvent(QDragMoveEvent *event)
{
    const std::optional<Qt::DropAction> action = takenAction(event->possibleActions());
    if (busy_ || !action || !draggedFile(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(*action);
    event->accept();
}

void TTabbedForm::dropEvent(QDropEvent *event)
{
    const std::optional<QString> file = draggedFile(event->mimeData());
    const std::optional<Qt::DropAction> action = takenAction(event->possibleActions());
    if (busy_ || !file || !action) {
        event->ignore();
        return;
    }
    // A folder is no table: the one loaded stays, and the box says why.
    if (QFileInfo(*file).isDir()) {
        event->ignore();
        QMetaObject::invokeMethod(
            this,
            [this, name = folderName(*file)] {
                seam_->showMessage(this, MessageType::Information, droppedFolderMessage(name));
            },
            Qt::QueuedConnection);
        return;
    }
    event->setDropAction(*action);
    event->accept();
    // The drag ends first; the open workflow pumps events and may show a box.
    QMetaObject::invokeMethod(
        this,
        [this, path = *file] {
            if (busy_)
                return;
            showPage(0);
            guarded([this, &path] { openTable(path); });
        },
        Qt::QueuedConnection);
}

void TTabbedForm::setLabelText(QLabel *label, const QString &text)
{
    label->setText(text);
    placeControls();
}

// The desktop may turn dark (or light), or change its font, while the window is open.
void TTabbedForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyDesignColours();
    else if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        // The controls hear of the new font after the window does: their sizes are known then.
        QMetaObject::invokeMethod(this, [this] { placeControls(); }, Qt::QueuedConnection);
}

bool TTabbedForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == CheckBoxCSV || watched == CheckBoxAppend || watched == CheckBoxPantoneNames) {
        // The Append hint is the Append box's own; the other boxes have their tooltips.
        if (event->type() == QEvent::Enter && watched == CheckBoxAppend) {
            guarded([this, watched] { CheckBoxAppendMouseEnter(watched); });
        } else if (event->type() == QEvent::Leave && watched == CheckBoxAppend) {
            guarded([this, watched] { CheckBoxAppendMouseLeave(watched); });
        } else if (event->type() == QEvent::FocusIn) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                || reason == Qt::ShortcutFocusReason)
                showFocusHint(static_cast<QWidget *>(watched));
        } else if (event->type() == QEvent::KeyRelease) {
            // Releasing the key that brought the focus here would hide the hint.
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
                showFocusHint(static_cast<QWidget *>(watched));
        } else if (event->type() == QEvent::FocusOut) {
            QToolTip::hideText();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// What pointing at a box tells, told to a person who reached it by keyboard.
void TTabbedForm::showFocusHint(QWidget *box)
{
    const QString hint = box == CheckBoxAppend ? QString::fromUtf16(kAppendHoverText) : box->toolTip();
    QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), hint, box);
}

void TTabbedForm::FormCreate(QObject *)
{
    TabControl1->setCurrentIndex(0);
    emptyTableView();
    memoWasatchSpecialColors->clearLines();
    // The Build tab can be chosen before anything is loaded, so it looks it.
    TabControl1->tabBar()->setTabEnabled(kBuildTab, true);
    setBuildTabColour(kMidnightBlue);
    buttonConvertWasatch->setEnabled(false);
    buttonSaveWasatch->setEnabled(false);
    // Open is the first thing to do: Enter at start opens the dialog.
    btnOpenPantoneFile->setFocus(Qt::OtherFocusReason);
}

void TTabbedForm::btnOpenPantoneFileClick(QObject *)
{
    openTable(std::nullopt);
}

void TTabbedForm::openTable(const std::optional<QString> &dropped)
{
    if (busy_)
        return;
    BusyScope busy(busy_);
    yieldProcessor();
    // A cancelled dialog leaves the loaded table, its label and the Build
    // tab as they were: only another file to read replaces them.
    if (!dropped) {
        if (!dlgOpenPantoneFile.execute(*seam_, this)) {
            yieldProcessor();
            return;
        }
        rememberFolders();
    }
    // A new file starts from the condition its colours are read under by default.
    loadTable(dropped ? *dropped : dlgOpenPantoneFile.fileName, std::nullopt);
}

void TTabbedForm::loadTable(const QString &path, std::optional<MeasurementCondition> condition)
{
    const QFileInfo file(path);
    // How a read that failed leaves the window, a box aside.
    const auto failedLoad = [this] {
        emptyTableView();
        offerConditions({}, std::nullopt);
        setBuildTabLoaded(false);
        setLabelText(labelPantoneFileName, QString());
        labelPantoneFileName->show();
        RectangleProgress->hide();
    };
    try {
        emptyTableView();
        // Another file's choice goes at once; a choice just made stays in
        // sight, and keeps the keyboard focus, while the file is read again.
        if (!condition)
            offerConditions({}, std::nullopt);
        setBuildTabLoaded(false);
        pumpEvents();
        std::string_view kind; // stays empty when the file is gone by now
        std::optional<Problem> problem;
        // A file read before and gone since is no choice of the moment: the
        // job says what became of it.
        if (condition || (file.exists() && !file.isDir())) {
            RectangleProgress->show();
            problem = readTableFile(path, condition);
            if (problem && problem->cause != ProblemCause::NotAColourFile) {
                failedLoad();
                // The converter's words for what is wrong, under the fixed message.
                seam_->showMessage(this, MessageType::Information, widened(problem->message), widened(problem->text));
                return;
            }
            kind = validatePantoneFile(job_->kind());
            if (kind == Error_Type) {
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
        if (kind == Error_Type)
            seam_->showMessage(this, MessageType::Information, widened(problem->message));
    } catch (...) {
        // The checks of a table read can run out of memory: nothing of it
        // stays, and the one report of what escapes says so.
        failedLoad();
        throw;
    }
}

std::optional<Problem> TTabbedForm::readTableFile(const QString &path, std::optional<MeasurementCondition> condition)
{
    setLabelText(labelPantoneFileName, path);
    // Only a CxF3 document reports progress; its first report brings up the bar.
    readProgressShown_ = false;
    const auto close = qScopeGuard([this] {
        XMLDocument_CxF.fileName.clear();
        if (readProgressShown_)
            RectangleProgress->resize(0, kProgressBar.height());
    });
    auto job = std::make_shared<Job>(JobOptions{chosenForm(), chosenNames(), condition});
    const auto progress = [this, &path](std::int64_t done, std::int64_t total) {
        startReadProgress(path);
        showProgress(done, total);
    };
    // The window's messages name the file as its label does, without its folder.
    if (std::optional<Problem> problem = job->open(corePath(path), narrowed(QFileInfo(path).fileName()), progress))
        return problem;
    tablePath_ = path;
    setColourTable(std::move(job));
    offerConditions(job_->conditions(), job_->condition());
    return std::nullopt;
}

void TTabbedForm::startReadProgress(const QString &path)
{
    if (readProgressShown_)
        return;
    readProgressShown_ = true;
    XMLDocument_CxF.fileName = path;
    // The bar starts empty in front of everything; the open workflow shows
    // the file-name label again when the read is over.
    RectangleProgress->hide();
    RectangleProgress->raise();
    RectangleProgress->resize(0, kProgressBar.height());
    RectangleProgress->show();
    labelPantoneFileName->hide();
    pumpEvents();
}

void TTabbedForm::offerConditions(const std::vector<MeasurementCondition> &held,
                                  std::optional<MeasurementCondition> used)
{
    ComboBoxCondition->clear();
    const bool choice = held.size() > 1;
    if (choice) {
        for (const MeasurementCondition c : held)
            ComboBoxCondition->addItem(widened(conditionName(c)), int(c));
        if (used)
            ComboBoxCondition->setCurrentIndex(ComboBoxCondition->findData(int(*used)));
    }
    tableCondition_ = choice ? used : std::nullopt;
    labelCondition->setVisible(choice);
    ComboBoxCondition->setVisible(choice);
}

void TTabbedForm::conditionChosen(int index)
{
    const QVariant chosen = ComboBoxCondition->itemData(index);
    if (!chosen.isValid() || tablePath_.isEmpty() || MeasurementCondition(chosen.toInt()) == tableCondition_)
        return;
    if (busy_) {
        // The table stays as it is read: so does the choice that names it.
        if (tableCondition_)
            ComboBoxCondition->setCurrentIndex(ComboBoxCondition->findData(int(*tableCondition_)));
        return;
    }
    BusyScope busy(busy_);
    loadTable(tablePath_, MeasurementCondition(chosen.toInt()));
}

void TTabbedForm::buttonConvertWasatchClick(QObject *)
{
    if (busy_)
        return;
    if (colourTable_->isEmpty()) {
        seam_->showMessage(this, MessageType::Error, widened(kPantoneFileNotSelected));
        return;
    }
    BusyScope busy(busy_);
    memoWasatchSpecialColors->clearLines();
    linesMadeFrom_.reset();
    savedLines_.reset();
    buttonSaveWasatch->setEnabled(false);
    pumpEvents();
    yieldProcessor();
    // A click on the Build tab hides the bar for this run only.
    const auto forgetDismissal = qScopeGuard([this] { barDismissed_ = false; });
    buildWasatchTable();
}

void TTabbedForm::buttonSaveWasatchClick(QObject *)
{
    if (busy_)
        return;
    if (memoWasatchSpecialColors->lineCount() == 0) {
        seam_->showMessage(this, MessageType::Error, QString::fromUtf16(kEmptyOutputViewMessage));
        return;
    }
    saveShownLines();
}

QStringList TTabbedForm::changesSinceLinesMade() const
{
    if (!linesMadeFrom_)
        return {};
    const LinesMadeFrom &made = *linesMadeFrom_;
    QStringList changes;
    if (made.table != colourTable_) {
        const QString shownName = QFileInfo(tablePath_).fileName();
        if (colourTable_->isEmpty())
            changes << QStringLiteral("no table is open");
        else if (tablePath_ != made.tablePath)
            changes << QStringLiteral("the table is now %1").arg(shownName);
        else if (tableCondition_ && tableCondition_ != made.condition)
            changes << QStringLiteral("the measurement condition is now %1").arg(widened(conditionName(*tableCondition_)));
        else
            changes << QStringLiteral("%1 was read again").arg(shownName);
    }
    if (chosenForm() != outputForm_)
        changes << QStringLiteral("%1 is chosen").arg(widened(formName(chosenForm())));
    if (chosenNames().allNames != outputNames_.allNames)
        changes << tickedText(kPantoneNamesText, CheckBoxPantoneNames->isChecked());
    if (CheckBoxAppend->isChecked() != made.append)
        changes << tickedText(kAppendText, CheckBoxAppend->isChecked());
    return changes;
}

bool TTabbedForm::unsavedEdits() const
{
    return memoWasatchSpecialColors->edited() && !(savedLines_ && memoWasatchSpecialColors->holds(*savedLines_));
}

void TTabbedForm::saveShownLines()
{
    const QStringList changes = changesSinceLinesMade();
    if (!changes.isEmpty()) {
        LinesFromBefore before;
        before.tableName = QFileInfo(linesMadeFrom_->tablePath).fileName();
        before.formName = widened(formName(outputForm_));
        before.changes = changes;
        before.edited = memoWasatchSpecialColors->edited();
        before.canMakeAgain = !colourTable_->isEmpty();
        // Lines nobody changed are made again from what the window shows,
        // as Convert makes them, and saved.
        if (!before.edited && before.canMakeAgain) {
            buttonConvertWasatchClick(buttonSaveWasatch);
            return;
        }
        const QStringList answers = linesFromBeforeAnswers(before);
        const QString answer = answers.value(seam_->ask(this, linesFromBeforeQuestion(before), answers));
        if (answer == QStringView(kMakeAgain)) {
            buttonConvertWasatchClick(buttonSaveWasatch);
            return;
        }
        if (answer != QStringView(kSaveAsTheyAre))
            return;
    }
    BusyScope busy(busy_);
    saveSpecialColourFile();
}

void TTabbedForm::TabItem2Click(QObject *)
{
    RectangleProgress->hide();
    if (busy_)
        barDismissed_ = true;
}

// The hint shows at once, above the box's row (a tip is put a line below
// the point it is given): the box, the Save button and the saved-file label
// stay in sight.
void TTabbedForm::CheckBoxAppendMouseEnter(QObject *)
{
    yieldProcessor();
    const int above = CheckBoxAppend->fontMetrics().height() + 16 + 8;
    QToolTip::showText(CheckBoxAppend->mapToGlobal(QPoint(0, -above)), QString::fromUtf16(kAppendHoverText),
                       CheckBoxAppend);
}

void TTabbedForm::CheckBoxAppendMouseLeave(QObject *)
{
    QToolTip::hideText();
}

void TTabbedForm::btnHelpClick(QObject *)
{
    const UserGuide guide =
        locateUserGuide(widened(userGuideUrl()), QCoreApplication::applicationDirPath(),
                        QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation));
    if (!guide.found) {
        seam_->showMessage(this, MessageType::Information, userGuideNotFoundMessage(guide.address));
        return;
    }
    QPointer<TTabbedForm> self(this);
    seam_->openAddress(guide.address, [self, address = guide.address](const OpenFailure &failure) {
        if (self)
            self->seam_->showMessage(self, MessageType::Information,
                                     userGuideNotOpenedMessage(address, failure.kind), failure.output);
    });
}

std::string_view TTabbedForm::validatePantoneFile(FileKind kind) const
{
    switch (kind) {
    case FileKind::TextTable: return textFile_Type;
    case FileKind::Cxf3: return cxf3_Type;
    case FileKind::Cgats: return cgats_Type;
    case FileKind::Ase: return ase_Type;
    case FileKind::None: break;
    }
    return Error_Type;
}

void TTabbedForm::SplitTextIntoWords(std::string_view text, WordList *words)
{
    if (!words) {
        seam_->showMessage(this, MessageType::Error, widened(inputFileErrorMessage()));
        return;
    }
    pigmora::SplitTextIntoWords(text, *words);
}

void TTabbedForm::buildWasatchTable()
{
    // The boxes are hidden while the run lasts, so one reading serves every row.
    const OutputForm form = chosenForm();
    const NameRule names = chosenNames();
    // Kept for the run: the pumping inside it must not take its table away.
    const std::shared_ptr<Job> job = job_;
    // The table view's checks are of the boxes as they are now, as the lines will be.
    if (!colourRows_ || !chosen(*job, form, names))
        checkColourTable();
    // A file of no lines is never what the person meant: say why instead of
    // asking where to save it.
    if (const std::optional<Finding> &refusal = colourRows_->check().refusal; refusal && refusal->row < 0) {
        showNotConverted(widened(job->placedText(*refusal)));
        return;
    }
    RectangleProgress->resize(0, kProgressBar.height());
    RectangleProgress->show();
    // Boxes first: hiding a box under the pointer sends it a leave event,
    // whose handler shows the label again.
    CheckBoxCSV->hide();
    CheckBoxAppend->hide();
    CheckBoxPantoneNames->hide();
    labelWasatchColorFile->hide();
    pumpEvents();
    yieldProcessor();

    // The lines show their swatches as they arrive.
    memoWasatchSpecialColors->setColourRows(colourRows_, ColourRows::View::Output);
    OutputBatch batch(memoWasatchSpecialColors);
    Converted converted;
    try {
        converted = job->convert([&batch](std::string_view line) { batch.add(line); },
                                 [this, &batch](std::int64_t done, std::int64_t total) {
                                     batch.flush();
                                     showProgress(done, total);
                                 });
        batch.flush();
    } catch (...) {
        batch.flush();
        restoreAfterConversion();
        throw;
    }
    if (converted.problem) {
        restoreAfterConversion();
        reportRefusal(*job, converted, names);
        return;
    }
    RectangleProgress->hide();
    outputForm_ = form;
    outputNames_ = names;
    outputRows_ = colourRows_;
    outputJob_ = job;
    linesMadeFrom_ = LinesMadeFrom{colourTable_, tablePath_, tableCondition_, CheckBoxAppend->isChecked()};
    buttonSaveWasatch->setEnabled(true);
    pumpEvents();
    yieldProcessor();
    saveSpecialColourFile();
}

void TTabbedForm::showNotConverted(const QString &why)
{
    showResult(notConvertedText(why), QString());
    seam_->showMessage(this, MessageType::Error, why);
}

// A short row: the box keeps the words the default report gives the index
// error; under them, where the row is and what it lacks, as the converter
// says it.
void TTabbedForm::reportRefusal(const Job &job, const Converted &converted, const NameRule &names)
{
    const Problem &problem = *converted.problem;
    const QString placed = converted.refusal ? widened(job.placedText(*converted.refusal)) : widened(problem.text);
    if (problem.cause != ProblemCause::ShortRow) {
        showNotConverted(placed);
        return;
    }
    QString details = widened(problem.text);
    // The box's state outlives the run that unticked it: a table that
    // converted before can fail for it alone.
    if (names.allNames && converted.refusal && !takesRow(job.table(), converted.refusal->row, NameRule{}))
        details += u'\n' + QString::fromUtf16(kPantoneNamesUntickedNote);
    showResult(notConvertedText(placed), plainToolTip(details));
    seam_->showMessage(this, MessageType::Error, defaultErrorText(widened(problem.message)), details);
}

void TTabbedForm::showResult(const QString &text, const QString &toolTip)
{
    resultText_ = text;
    resultToolTip_ = toolTip;
    showResultOrEdits();
}

// Changes by hand make the last result's words untrue of what the view holds.
void TTabbedForm::showResultOrEdits()
{
    const bool changed = unsavedEdits();
    setLabelText(labelWasatchColorFile, changed ? QString::fromUtf16(kChangedByHandText) : resultText_);
    labelWasatchColorFile->setToolTip(changed ? QString() : resultToolTip_);
}

void TTabbedForm::proposeSaveName(OutputForm form)
{
    const QString &chosen = chosenSaveNames_[formIndex(form)];
    dlgSaveWasatchColorFile.fileName = chosen.isEmpty() ? formFileName(form) : chosen;
}

void TTabbedForm::saveSpecialColourFile()
{
    const OutputForm form = outputForm_;
    const bool append = CheckBoxAppend->isChecked();
    proposeSaveName(form);
    // Appending adds to the file: there is nothing to confirm replacing.
    dlgSaveWasatchColorFile.confirmOverwrite = !append;
    dlgSaveWasatchColorFile.title = QString::fromUtf16(append ? kAppendDialogTitle : kSaveDialogTitle);
    dlgSaveWasatchColorFile.acceptLabel = append ? QString::fromUtf16(kAppendText) : QString();
    // Until a folder was chosen for saving, the lines go beside the table they come from.
    const QString madeFrom = linesMadeFrom_ ? linesMadeFrom_->tablePath : tablePath_;
    dlgSaveWasatchColorFile.fallbackDir = madeFrom.isEmpty() ? QString() : QFileInfo(madeFrom).absolutePath();
    if (!dlgSaveWasatchColorFile.execute(*seam_, this)) {
        yieldProcessor();
        showResult(QString::fromUtf16(kSaveCancelledText), QString());
        restoreAfterConversion();
        return;
    }
    rememberFolders();
    const QString path = dlgSaveWasatchColorFile.fileName;
    // The form's own name in another folder is no name of the person's own:
    // the next save proposes it in the folder used last.
    QString &chosenName = chosenSaveNames_[formIndex(form)];
    const QString previousName = chosenName;
    chosenName = QFileInfo(path).fileName() == formFileName(form) ? QString() : path;

    // The job the lines were made by saves them, in their form: it holds
    // their table, so Append names the colours the file holds already, as
    // the save reads it.
    const std::shared_ptr<Job> job = outputJob_ ? outputJob_ : job_;
    choose(*job, form, outputNames_);
    const bool namesInFile = append && outputRows_ && QFileInfo(path).isFile();
    const std::shared_ptr<const LineList> lines = memoWasatchSpecialColors->lineList();
    Saved saved = job->saveLines(Output{corePath(path), append}, *lines, namesInFile);
    if (saved.problem) {
        // A file refused for what it holds (a colour file to convert, one
        // Append would cut or mix forms in) is no name to propose again.
        if (saved.problem->cause == ProblemCause::ReplacesColourFile
            || saved.problem->cause == ProblemCause::AppendRefused)
            chosenName = previousName;
        // The label must not go on naming an earlier save as if this one went there.
        showResult(notSavedText(path), plainToolTip(path));
        seam_->showMessage(this, MessageType::Error, widened(saved.problem->message),
                           widened(saved.problem->text));
    } else {
        savedLines_ = lines;
        showResult(savedText(saved.lineCount, path, append), plainToolTip(path));
        if (namesInFile) {
            TableCheck check = outputRows_->check();
            check.findings = std::move(saved.findings);
            memoWasatchSpecialColors->setColourRows(
                std::make_shared<const ColourRows>(outputRows_->job(), std::move(check)), ColourRows::View::Output);
        }
    }
    labelWasatchColorFile->show();
    pumpEvents();
    CheckBoxCSV->show();
    CheckBoxAppend->show();
    CheckBoxPantoneNames->show();
}

void TTabbedForm::setColourTable(std::shared_ptr<Job> job)
{
    job_ = std::move(job);
    colourTable_ = std::shared_ptr<const LineList>(job_, &job_->table());
    memoPantone->setLines(colourTable_);
    checkColourTable();
}

void TTabbedForm::checkColourTable()
{
    choose(*job_, chosenForm(), chosenNames());
    colourRows_ = std::make_shared<const ColourRows>(job_, job_->takeCheck());
    memoPantone->setColourRows(colourRows_, ColourRows::View::Table);
}

OutputForm TTabbedForm::chosenForm() const
{
    return CheckBoxCSV->isChecked() ? OutputForm::Csv : OutputForm::SpecialColours;
}

NameRule TTabbedForm::chosenNames() const
{
    return {!CheckBoxPantoneNames->isChecked(), kPantoneNamesRuleHint};
}

void TTabbedForm::emptyTableView()
{
    job_ = std::make_shared<Job>();
    colourTable_ = std::shared_ptr<const LineList>(job_, &job_->table());
    colourRows_.reset();
    memoPantone->clearLines();
}

void TTabbedForm::setBuildTabLoaded(bool loaded)
{
    TabControl1->tabBar()->setTabEnabled(kBuildTab, loaded);
    setBuildTabColour(loaded ? kForestGreen : kDimGrey);
}

void TTabbedForm::showProgress(std::int64_t done, std::int64_t total)
{
    // Int(done / total × the bar's width), without floating-point rounding.
    const int width = total > 0 ? int(done * kProgressBar.width() / total) : 0;
    RectangleProgress->resize(width, kProgressBar.height());
    if (!barDismissed_)
        RectangleProgress->show();
    pumpEvents();
}

void TTabbedForm::restoreAfterConversion()
{
    RectangleProgress->hide();
    labelWasatchColorFile->show();
    CheckBoxCSV->show();
    CheckBoxAppend->show();
    CheckBoxPantoneNames->show();
}
