#pragma once
// The main window: open a colour table, look at it, convert it in either
// form, save or append the result. The work is the core's; the window turns
// its UTF-8 into Qt's strings where they meet a widget.
#include "core/table/checks.h"
#include "core/text/linelist.h"
#include "core/wasatch/wasatch.h"
#include "ui/colourrows.h"
#include "ui/dialogs.h"

#include <QString>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <string_view>

class QCheckBox;
class QLabel;
class QPushButton;

namespace pigmora::ui {
class AnchorKeeper;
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
    pigmora::ui::LineMemo *memoPantone = nullptr;
    QWidget *TabItem2 = nullptr;
    QPushButton *buttonConvertWasatch = nullptr;
    QCheckBox *CheckBoxCSV = nullptr;
    QCheckBox *CheckBoxAppend = nullptr;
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
    std::string_view validatePantoneFile(const pigmora::LineList &lines) const;
    void SplitTextIntoWords(std::string_view text, pigmora::WordList *words);
    // Reads the CxF3 document at path, whose text (UTF-8) is already loaded.
    void readCxF(const QString &path, std::string_view documentText);
    void buildWasatchTable();

    // The colour table the table view shows.
    const pigmora::LineList &colourTable() const { return *colourTable_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void createControls();
    void fitMinimumSize();
    void setTabOrder();
    void connectHandlers();
    void connectShortcuts();
    void restoreSettings();
    void rememberFolders();
    // The open workflow; a dropped file takes the place of the dialog's choice.
    void openTable(const std::optional<QString> &dropped);
    // The one place the window reads a file: load it, tell its kind, and make
    // the colour table of a text table or a CxF3 document. Returns the kind.
    std::string_view readTableFile(const QString &path);
    void showPage(int index);
    void showFocusHint(QWidget *box);
    // Runs a handler; what it lets escape ends in the default error report.
    template <typename Handler> void guarded(Handler &&handler);

    void setColourTable(pigmora::LineList table, pigmora::TableOrigin origin = {});
    // The table's findings for the chosen form, in the table view's gutter.
    void checkColourTable();
    pigmora::OutputForm chosenForm() const;
    void emptyTableView();
    void setBuildTabLoaded(bool loaded);
    void showProgress(int width);
    void restoreAfterConversion();
    void saveSpecialColourFile();
    // The name the save dialog proposes for the lines of form: the one the
    // person chose for that form before, else the form's own name.
    void proposeSaveName(pigmora::OutputForm form);

    std::unique_ptr<pigmora::ui::DialogSeam> ownSeam_;
    pigmora::ui::DialogSeam *seam_;
    pigmora::ui::AnchorKeeper *windowAnchors_ = nullptr;
    // Shared with the views' colour rows, so a long table is not copied for them.
    std::shared_ptr<const pigmora::LineList> colourTable_ = std::make_shared<const pigmora::LineList>();
    pigmora::TableOrigin tableOrigin_;
    pigmora::ui::SharedColourRows colourRows_;
    // The form of the lines in the output view, and the table they were made
    // from, as the last conversion left them: another table may be open by
    // the time they are saved.
    pigmora::OutputForm outputForm_ = pigmora::OutputForm::Csv;
    pigmora::ui::SharedColourRows outputRows_;
    // The path the person chose in the save dialog for each form (CSV,
    // special colours), empty until a name of their own was chosen.
    std::array<QString, 2> chosenSaveNames_;
    // A read or a conversion is running; clicks that reach Open or Convert
    // through the pumping inside it are ignored.
    bool busy_ = false;
    // The person clicked the Build tab during this conversion: the bar stays hidden.
    bool barDismissed_ = false;
};
