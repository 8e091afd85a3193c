#pragma once
// RemarkEditor: the rich-text editor of a student's remark (STUDY or MEMO), opened by the
// record windows with a left click on the remark. A formatting tool bar (zoom, font, size,
// styles, alignment, bullets, undo, "&New", "Save", "C&lose"), a ruler with the right-indent
// marker, the text and a status bar (line and column, scroll position, "Modified", the level
// letter, the field's title). "Save" asks, then writes the text into the student's row and
// posts it; closing with unsaved typing asks the same question. The window never closes with an
// OK result: what Save posted stays, the caller cancels any other pending edit.

#include <QDialog>

class QAction;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QSpinBox;
class QStatusBar;
class QTextCharFormat;
class QTextEdit;
class QToolBar;
class QToolButton;

namespace core {
class Prompter;
}
namespace db {
class Dataset;
}

namespace record {

class RemarkEditor : public QDialog {
    Q_OBJECT
public:
    // The caller contract: the student row (the class window's student dataset), the field
    // title (StudyTitle or MemoTitle), the level letter ("A", "B", "C"), the program folder and
    // the level's default record (for "New" when there is no prepared file).
    struct Opening {
        db::Dataset *student = nullptr;
        QString title;
        QString letter;
        QString appPath;
        db::Dataset *defaults = nullptr;
    };
    RemarkEditor(const Opening &opening, core::Prompter &prompter, QWidget *parent = nullptr);

    // Creates the editor, shows it modally and, after it closed, cancels a pending edit of the
    // student row (only what Save posted stays).
    static void edit(const Opening &opening, core::Prompter &prompter, QWidget *owner);

    QTextEdit *editor() const { return m_editor; }
    QString field() const { return m_field; }
    int zoom() const { return m_zoom; }
    QString panelText(int panel) const;
    // The commands as their buttons run them.
    void zoomStep(int step); // +20 plus button, -20 minus button, 0 the box's text
    void newCommand();       // "&New"
    void saveCommand();      // "Save"
    bool isModified() const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void addZoomTools(QToolBar *bar);
    void addFontTools(QToolBar *bar);
    void addStyleTools(QToolBar *bar);
    QToolButton *addParagraphTools(QToolBar *bar);
    void addCommandButtons(QHBoxLayout *top);
    QFrame *buildRuler();
    QTextEdit *buildEditor();
    QStatusBar *buildStatusBar();
    void connectEditor();
    void loadFromField();
    // The remark into the student's row, posted; false (told) when the database refuses it.
    bool writeAndPost();
    void selectionChanged();
    void updateCursorPos();
    void setModified(bool on);
    void applyFormat(const QTextCharFormat &format);
    void placeMarkers();
    // The document's sizes are shown multiplied by the zoom; this gives the stored text.
    QString storedRtf() const;

    Opening m_open;
    core::Prompter &m_prompter;
    QString m_field;
    QTextEdit *m_editor = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QComboBox *m_fontName = nullptr;
    QSpinBox *m_fontSize = nullptr;
    QFrame *m_ruler = nullptr;
    QFrame *m_rulerLine = nullptr;
    QLabel *m_rightInd = nullptr;
    QLabel *m_panels[5] = {};
    int m_zoom = 120;
    bool m_updating = false; // FUpdating
    bool m_loading = false;
    bool m_sizeConnected = false;
    bool m_fieldInSync = true; // the row holds what the editor shows
};

} // namespace record
