#pragma once
// The main window: open a colour table, look at it, convert it in either
// form, save or append the result. The work is the core's job
// (pigmora/job.h): the window chooses, shows what the job hands it and
// reports what it says, turning its UTF-8 into Qt's strings where they meet
// a widget.
#include "pigmora/job.h"
#include "pigmora/lineforms.h"
#include "pigmora/linelist.h"
#include "pigmora/table.h"
#include "ui/colourrows.h"
#include "ui/dialogs.h"

#include <QColor>
#include <QMargins>
#include <QString>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSettings;

namespace pigmora::ui {
class AnchorKeeper;
class ControlRows;
class GradientRectangle;
class LineMemo;
class TabControl;
} // namespace pigmora::ui

class TTabbedForm : public QWidget {
public:
    // Without a seam the window shows real dialogs and message boxes.
    explicit TTabbedForm(pigmora::ui::DialogSeam *seam = nullptr, QWidget *parent = nullptr);
    ~TTabbedForm() override;

    static constexpr int kBuildTab = 1;

    // Controls, named as the window's design names them (also their objectName).
    QWidget *HeaderToolBar = nullptr;
    QLabel *ToolBarLabel = nullptr;
    QPushButton *btnHelp = nullptr;
    pigmora::ui::TabControl *TabControl1 = nullptr;
    QWidget *TabItem1 = nullptr;
    QPushButton *btnOpenPantoneFile = nullptr;
    QLabel *labelPantoneFileName = nullptr;
    // Shown only for a file that holds its colours under more than one
    // measurement condition; choosing another reads the file again.
    QLabel *labelCondition = nullptr;
    QComboBox *ComboBoxCondition = nullptr;
    pigmora::ui::LineMemo *memoPantone = nullptr;
    QWidget *TabItem2 = nullptr;
    QPushButton *buttonConvertWasatch = nullptr;
    QCheckBox *CheckBoxCSV = nullptr;
    QCheckBox *CheckBoxAppend = nullptr;
    // Ticked, only rows whose names begin with "PANTONE" become lines;
    // remembered between runs.
    QCheckBox *CheckBoxPantoneNames = nullptr;
    // Saves what the output view holds, edits included; enabled once a
    // conversion has made lines.
    QPushButton *buttonSaveWasatch = nullptr;
    QLabel *labelWasatchColorFile = nullptr;
    pigmora::ui::LineMemo *memoWasatchSpecialColors = nullptr;
    pigmora::ui::GradientRectangle *RectangleProgress = nullptr;
    pigmora::ui::OpenFileDialog dlgOpenPantoneFile;
    pigmora::ui::SaveFileDialog dlgSaveWasatchColorFile;
    pigmora::ui::XmlDocument XMLDocument_CxF;

    // Event handlers.
    void FormCreate(QObject *Sender);
    void btnOpenPantoneFileClick(QObject *Sender);
    void buttonConvertWasatchClick(QObject *Sender);
    void buttonSaveWasatchClick(QObject *Sender);
    void TabItem2Click(QObject *Sender);
    void CheckBoxAppendMouseEnter(QObject *Sender);
    void CheckBoxAppendMouseLeave(QObject *Sender);
    void btnHelpClick(QObject *Sender);

    // The work, each a thin layer over the core.
    // The window's tag of a kind the job read (ui/filekindtags.h).
    std::string_view validatePantoneFile(pigmora::FileKind kind) const;
    // The core's splitter of a table line into its fields, at the window's
    // edge: without a list to fill, the input-file message.
    void SplitTextIntoWords(std::string_view text, pigmora::WordList *words);
    // Converts the table in view into the output view, then saves it.
    void buildWasatchTable();

    // The colour table the table view shows.
    const pigmora::LineList &colourTable() const { return *colourTable_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void createControls();
    // Places the pages' controls for the window's font and width.
    void placeControls();
    void fitMinimumSize();
    void setLabelText(QLabel *label, const QString &text);
    // The design's colours, or their readable tints on a dark palette.
    void applyDesignColours();
    void setBuildTabColour(QRgb design);
    void setTabOrder();
    void connectHandlers();
    void connectShortcuts();
    void restoreSettings();
    void placeWindow(const QSettings &settings);
    QMargins expectedFrame() const;
    void rememberFolders();
    // The open workflow; a dropped file takes the place of the dialog's choice.
    void openTable(const std::optional<QString> &dropped);
    // Reads path into the table view, under condition when one is given,
    // and says what went wrong in a box.
    void loadTable(const QString &path, std::optional<pigmora::MeasurementCondition> condition);
    // The one place the window reads a file, of any kind: a job of its own
    // for each read, so the lines made from the table before keep it. The
    // table is shown once read; else the job's problem.
    std::optional<pigmora::Problem> readTableFile(const QString &path,
                                                  std::optional<pigmora::MeasurementCondition> condition);
    // The condition choice for the file just read, or hidden.
    void offerConditions(const std::vector<pigmora::MeasurementCondition> &held,
                         std::optional<pigmora::MeasurementCondition> used);
    void conditionChosen(int index);
    // The bar takes the place of the file-name label while a CxF3 document is read.
    void startReadProgress(const QString &path);
    void showPage(int index);
    void showFocusHint(QWidget *box);
    // Runs a handler; what it lets escape ends in the default error report.
    template <typename Handler> void guarded(Handler &&handler);

    void setColourTable(std::shared_ptr<pigmora::Job> job);
    // The table's findings for the chosen form, in the table view's gutter.
    void checkColourTable();
    pigmora::OutputForm chosenForm() const;
    pigmora::NameRule chosenNames() const;
    void emptyTableView();
    void setBuildTabLoaded(bool loaded);
    void showProgress(std::int64_t done, std::int64_t total);
    // Nothing to write: why, in the label and a box.
    void showNotConverted(const QString &why);
    // A conversion the job refused: why, in the label and a box.
    void reportRefusal(const pigmora::Job &job, const pigmora::Converted &converted, const pigmora::NameRule &names);
    // The saved-file label says what the last conversion or save did, or
    // that the lines were changed by hand since.
    void showResult(const QString &text, const QString &toolTip);
    void showResultOrEdits();
    void restoreAfterConversion();
    // What changed in the window since the output view's lines were made:
    // one phrase each, none while they are what the window shows.
    QStringList changesSinceLinesMade() const;
    // Whether the output view holds changes by hand that no save has written.
    bool unsavedEdits() const;
    // Saves the output view's lines when they are what the window shows;
    // else makes them again, or asks first when that would lose changes by
    // hand or no table is open to make them from.
    void saveShownLines();
    void saveSpecialColourFile();
    // The name the save dialog proposes for the lines of form: the one the
    // person chose for that form before, else the form's own name.
    void proposeSaveName(pigmora::OutputForm form);

    std::unique_ptr<pigmora::ui::DialogSeam> ownSeam_;
    pigmora::ui::DialogSeam *seam_;
    pigmora::ui::AnchorKeeper *windowAnchors_ = nullptr;
    pigmora::ui::ControlRows *readPageRows_ = nullptr;
    pigmora::ui::ControlRows *buildPageRows_ = nullptr;
    // The job of the table in view, and its table, shared with the views'
    // colour rows, so a long table is not copied for them.
    std::shared_ptr<pigmora::Job> job_ = std::make_shared<pigmora::Job>();
    std::shared_ptr<const pigmora::LineList> colourTable_{job_, &job_->table()};
    // The file the table view shows, read again when another condition is chosen.
    QString tablePath_;
    // The condition the table was read under, while the choice is offered.
    std::optional<pigmora::MeasurementCondition> tableCondition_;
    // Whether the progress of this read has shown the bar yet.
    bool readProgressShown_ = false;
    pigmora::ui::SharedColourRows colourRows_;
    // The form of the lines in the output view, and the table they were made
    // from, as the last conversion left them: another table may be open by
    // the time they are saved.
    pigmora::OutputForm outputForm_ = pigmora::OutputForm::Csv;
    pigmora::NameRule outputNames_;
    pigmora::ui::SharedColourRows outputRows_;
    // Saves them, and finds the names Append's file holds already.
    std::shared_ptr<pigmora::Job> outputJob_;
    // The rest of what the output view's lines were made from, to tell
    // whether a save would write what the window shows.
    struct LinesMadeFrom {
        std::shared_ptr<const pigmora::LineList> table;
        QString tablePath;
        std::optional<pigmora::MeasurementCondition> condition;
        bool append = false;
    };
    std::optional<LinesMadeFrom> linesMadeFrom_;
    // The lines the last save wrote, while they are the view's edited ones.
    std::shared_ptr<const pigmora::LineList> savedLines_;
    // The path the person chose in the save dialog for each form (CSV,
    // special colours), empty until a name of their own was chosen.
    std::array<QString, 2> chosenSaveNames_;
    // A read or a conversion is running; clicks that reach Open or Convert
    // through the pumping inside it are ignored.
    bool busy_ = false;
    // The design's colour of the Build tab's text, as the window's state chose it.
    QRgb buildTabColour_ = 0xFF696969;
    QString resultText_;
    QString resultToolTip_;
    // The person clicked the Build tab during this conversion: the bar stays hidden.
    bool barDismissed_ = false;
};
