#pragma once
// The controls of a record window by name, and the small factories its panels make them with.
// Every control a panel makes through the form is found again by its name (control()); a control
// bound to a student field also remembers the field (fieldOf()), and the window watches it (its
// event filter) for Enter, leaving and the field menu. Design sizes are pixels at 96 pixels per
// inch, scaled to the screen (px()).

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QObject;
class QToolButton;
class QWidget;

namespace record {

class RecordGrid;

class RecordForm {
public:
    // `watcher` is installed as event filter on every edit; `makeGrid` makes grid n (1 … 20).
    RecordForm(QObject *watcher, double scale, std::function<RecordGrid *(int)> makeGrid);

    // A design size in pixels at 96 pixels per inch, scaled to the screen.
    int px(int designPixels) const;
    double scale() const { return m_scale; }

    QWidget *control(const QString &name) const { return m_controls.value(name); }
    const QHash<QString, QWidget *> &controls() const { return m_controls; }
    // The student field a control is bound to (empty for none).
    QString fieldOf(const QObject *control) const { return m_fieldOf.value(const_cast<QObject *>(control)); }
    const QHash<QObject *, QString> &fields() const { return m_fieldOf; }
    void bindField(QObject *control, const QString &field) { m_fieldOf.insert(control, field); }
    void unbindField(QObject *control) { m_fieldOf.remove(control); }

    // The window watches `object` too (its event filter).
    void watch(QObject *object);
    // Names a control and keeps it under its name.
    void keep(QWidget *w, const QString &name);
    QLabel *label(const QString &text, const QString &name = {});
    // A heading cell of a grid (framed, centred), `width` design pixels wide when given.
    QLabel *cell(const QString &text, const QString &name = {}, int width = 0);
    // A box bound to a student field.
    QLineEdit *edit(const QString &name, const QString &field, int width = 0);
    // An editable combo box bound to a student field.
    QComboBox *combo(const QString &name, const QString &field, const QStringList &items, int width);
    QToolButton *speedButton(const QString &name, const QString &text);
    // The view's "ไม่คำนวณ" and "ไม่พิมพ์" boxes (fields CGPAnn and PGPAnn), added to `row`.
    void addViewFlags(QHBoxLayout *row, int view);

    // Grid n (1 … 20), made and kept on the first call.
    RecordGrid *makeGrid(int n);
    RecordGrid *grid(int n) const { return n >= 1 && n <= 20 ? m_grids[n - 1] : nullptr; }
    // The grid's small navigator: insert, delete (asked first) and refresh.
    QWidget *gridNavigator(RecordGrid *grid);

    // The heading cells over the first grid of a kind ("A4", "C1", "AB", "AF"; "S", "C" on levels
    // B and C): the grids' columns follow their widths.
    void setHeads(const QString &block, const QList<QWidget *> &cells) { m_heads.insert(block, cells); }
    QList<QWidget *> heads(const QString &block) const { return m_heads.value(block); }

    // The form's heading ("ปพ.1 : ป", …) and the document numbers "ชุดที่" and "เลขที่" on a line.
    void addDocumentNumbers(QHBoxLayout *line, const QString &formHead, const QString &bookBox, const QString &numberBox);

    // The grids go before the window's datasets do (their models read them).
    void deleteGrids();

private:
    QObject *m_watcher;
    double m_scale;
    std::function<RecordGrid *(int)> m_makeGrid;
    QHash<QString, QWidget *> m_controls;
    QHash<QObject *, QString> m_fieldOf; // student controls → field
    RecordGrid *m_grids[20] = {};
    QHash<QString, QList<QWidget *>> m_heads;
};

} // namespace record
