// How the layout prints each kind of view: memos, pictures, rich text, barcodes.
#include "report/Layout.h"

#include "formats/Rtf.h"
#include "report/Barcode.h"
#include "report/FontResolver.h"
#include "report/LayoutCache.h"
#include "report/LayoutText.h"
#include "report/PictureFile.h"

#include <QTextDocument>
#include <algorithm>
#include <cmath>

namespace report {

// ---------------------------------------------------------------- views

QVector<DisplayItem> Layout::designItems(Object *view)
{
    m_designMode = true;
    m_out.pages = {PreparedPage{}};
    emitView(view, -view->left(), -view->top());
    return m_out.pages[0].items;
}

void Layout::emitView(Object *view, double x, double y)
{
    if (!m_designMode) {
        call(view->onBeforePrint(), view);
        if (!view->visible())
            return;
    }
    switch (view->kind()) {
    case Kind::Memo: emitMemo(view, x, y); break;
    case Kind::Picture: emitPicture(view, x, y); break;
    case Kind::Rich: emitRich(view, x, y); break;
    case Kind::Barcode: emitBarcode(view, x, y); break;
    case Kind::Line: {
        DisplayItem it;
        it.type = DisplayItem::Line;
        it.name = view->name();
        const double x0 = x + view->left(), y0 = y + view->top();
        const bool diagonal = view->flag(QStringLiteral("Diagonal"));
        double w = view->width(), h = view->height();
        if (!diagonal) {
            if (std::abs(w) >= std::abs(h)) h = 0; else w = 0;
        }
        it.rect = QRectF(QPointF(x0 * detail::kMm, y0 * detail::kMm), QPointF((x0 + w) * detail::kMm, (y0 + h) * detail::kMm));
        it.penColor = fromDelphiColor(view->frameColor());
        it.penWidth = view->frameWidth() * detail::kMm;
        it.penStyle = detail::penStyle(view->frameStyle());
        m_out.pages.last().items.append(std::move(it));
        break;
    }
    case Kind::Shape: {
        // skRectangle, skRoundRectangle, skEllipse, skTriangle, skDiamond, skDiagonal1 (a rising line),
        // skDiagonal2 (a falling line).
        DisplayItem it;
        const QString shape = view->attr(QStringLiteral("Shape"), QStringLiteral("skRectangle"));
        it.name = view->name();
        const QRectF r((x + view->left()) * detail::kMm, (y + view->top()) * detail::kMm, view->width() * detail::kMm, view->height() * detail::kMm);
        it.rect = r;
        it.fill = fromDelphiColor(view->fillColor());
        it.frameSides = 15;
        it.penColor = fromDelphiColor(view->frameColor());
        it.penWidth = view->frameWidth() * detail::kMm;
        it.penStyle = detail::penStyle(view->frameStyle());
        if (shape == QLatin1String("skEllipse")) {
            it.type = DisplayItem::Ellipse;
        } else if (shape == QLatin1String("skRoundRectangle")) {
            it.type = DisplayItem::RoundRect;
            // Curve is the corner's roundness in millimetres (2 when not given).
            it.radius = std::min(view->number(QStringLiteral("Curve"), 2), std::min(r.width(), r.height()) / 2);
        } else if (shape == QLatin1String("skTriangle")) {
            it.type = DisplayItem::Polygon;
            it.points = {QPointF(r.center().x(), r.top()), r.bottomRight(), r.bottomLeft()};
        } else if (shape == QLatin1String("skDiamond")) {
            it.type = DisplayItem::Polygon;
            it.points = {QPointF(r.center().x(), r.top()), QPointF(r.right(), r.center().y()),
                         QPointF(r.center().x(), r.bottom()), QPointF(r.left(), r.center().y())};
        } else if (shape == QLatin1String("skDiagonal1") || shape == QLatin1String("skDiagonal2")) {
            it.type = DisplayItem::Line;
            it.fill = QColor();
            it.frameSides = 0;
            it.rect = shape == QLatin1String("skDiagonal1") ? QRectF(r.bottomLeft(), r.topRight()) : r;
        } else {
            it.type = DisplayItem::Rect;
        }
        m_out.pages.last().items.append(std::move(it));
        break;
    }
    default: break;
    }
}

namespace {

// Two memos' attributes are the same but for their texts (what a memo prints is kept by its text).
bool sameBesidesText(const QList<QPair<QString, QString>> &a, const QList<QPair<QString, QString>> &b)
{
    if (a.size() != b.size())
        return false;
    // Most are the very same strings (copies of one list): their characters need no comparing.
    auto same = [](const QString &x, const QString &y) {
        return (x.constData() == y.constData() && x.size() == y.size()) || x == y;
    };
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!same(a[i].first, b[i].first))
            return false;
        if (!same(a[i].second, b[i].second) && !Object::isTextKey(a[i].first))
            return false;
    }
    return true;
}

} // namespace

Layout::MemoState &Layout::memoState(Object *m, FixedMemo &memo)
{
    auto &states = memo.states;
    // An auto-width memo takes the room its neighbours leave it, which the script may change.
    if (m->autoWidth() && (memo.roomGeometry != geometryRevision() || memo.roomBandWidth != m_bandW)) {
        memo.room = autoWidthRoom(m);
        memo.roomGeometry = geometryRevision();
        memo.roomBandWidth = m_bandW;
    }
    const double room = m->autoWidth() ? memo.room : 0;
    if (memo.revision == m->revision() && memo.revision && !states.empty() && states.front().room == room)
        return states.front();
    memo.revision = m->revision();
    // Only its text changed (a script that sets it row after row): the present state holds. Its
    // attributes are taken again only when a text was added to the memo's: they differ in texts
    // alone, which states are not told apart by, and a copy of the memo's list (shared until
    // then) would make the script's next text copy the whole list again.
    if (memo.revisionBesidesText == m->revisionBesidesText() && !states.empty() && states.front().room == room) {
        if (states.front().attributes.size() != m->attributes().size())
            states.front().attributes = m->attributes();
        return states.front();
    }
    memo.revisionBesidesText = m->revisionBesidesText();
    auto found = std::find_if(states.begin(), states.end(), [m, room](const MemoState &s) {
        return s.room == room && sameBesidesText(s.attributes, m->attributes());
    });
    if (found != states.end()) { // the same besides texts: kept as it is, for the reason above
        std::rotate(states.begin(), found, found + 1);
        return states.front();
    }
    if (states.size() >= kStatesPerMemo)
        states.pop_back();
    const QString &mode = m->stretchMode();
    MemoState &state = *states.emplace(states.begin());
    state.attributes = m->attributes();
    state.room = room;
    state.stretches = !mode.isEmpty() && mode != QLatin1String("smDontStretch");
    return state;
}

void Layout::emitMemo(Object *m, double x, double y)
{
    // A memo prints few distinct texts (labels, grades, credits, subject names): the item of each
    // text is made once for each set of attributes the memo has, unless the memo stretches.
    if (!m_designMode) {
        FixedMemo &memo = m_fixedMemos[m];
        MemoState &state = memoState(m, memo);
        bool needsTotal = false;
        const QString text = state.stretches ? QString() : memoText(m, &needsTotal, &memo.parsed);
        if (!state.stretches && !needsTotal) {
            const bool again = state.lastItem && text.constData() == state.lastText.constData() &&
                text.size() == state.lastText.size();
            if (!again) {
                auto found = state.items.constFind(text);
                if (found == state.items.cend()) {
                    if (state.items.size() >= kMaxTextsPerMemo)
                        state.items.clear();
                    found = state.items.insert(text, makeMemo(m, 0, 0, text));
                }
                state.lastText = text;
                state.lastItem = &*found;
            }
            const std::optional<DisplayItem> &made = *state.lastItem;
            if (!made)
                return;
            DisplayItem &item = m_out.pages.last().items.emplace_back(*made);
            item.rect.translate(x * detail::kMm, y * detail::kMm);
            if (item.overflows)
                noteOverflow(item);
            return;
        }
    }
    bool needsTotal = false;
    std::optional<DisplayItem> it = makeMemo(m, x, y, memoText(m, &needsTotal));
    if (!it)
        return;
    PreparedPage &page = m_out.pages.last();
    if (needsTotal)
        m_totalRefs.append({int(m_out.pages.size()) - 1, int(page.items.size())});
    if (it->overflows && !m_designMode)
        noteOverflow(*it);
    page.items.append(std::move(*it));
}

void Layout::noteOverflow(const DisplayItem &item)
{
    QString text = item.overflowText;
    text.replace(detail::kTotalMark, QStringLiteral("#"));
    m_report.noteOverflow({item.name, pagesMade(), text});
}

// What a memo prints: its text with the expressions worked out, or its data field's value.
QString Layout::memoText(Object *m, bool *needsTotal, ParsedText *parsed)
{
    QString text = m->allowExpressions() ? expand(m, m->text(), needsTotal, parsed) : m->text();
    if (text.isEmpty() && !m->dataField().isEmpty())
        text = m_designMode ? m->dataField() : formatValue(m, fieldValue(m->dataSet(), m->dataField()));
    return text;
}

// The width a left-aligned auto-width memo may take: up to the next view on its band to its right
// that it would run into (a column's rule, the next field, a frame), else the band's right edge.
double Layout::autoWidthRoom(Object *m) const
{
    Object *band = m->band();
    double right = m_bandW > 0 ? m_bandW : (band ? band->width() : m->width());
    if (!band)
        return std::max(m->width(), right - m->left());
    const double top = m->top(), bottom = m->top() + m->height();
    for (const auto &c : band->children()) {
        Object *v = c.get();
        if (v == m || !v->isView() || !v->visible())
            continue;
        const double vTop = v->top(), vBottom = v->top() + std::max(v->height(), 0.0);
        // Beside the memo: something of it lies between the memo's top and bottom edges.
        const bool beside = vBottom > top + 1 && vTop < bottom - 1;
        if (beside && v->left() >= m->left() + m->width() - 1 && v->left() < right)
            right = v->left();
    }
    return std::max(m->width(), right - m->left());
}

// The smallest font size (points) a memo may shrink to so that its text fits its box; its own
// size when it may not shrink. A memo marked `AutoShrink="FontSize"` shrinks (down to
// `AutoShrinkMinSize`, else to 3/5 of its size but not below 6 points); so does a left-aligned
// auto-width memo that the next column stops.
int Layout::shrinkFloor(Object *m, bool stopped) const
{
    const int size = m->font().size;
    const bool marked = m->attr(QStringLiteral("AutoShrink")).compare(QLatin1String("FontSize"), Qt::CaseInsensitive) == 0;
    if (!marked && !stopped)
        return size;
    const int fallback = std::max(6, int(std::lround(size * 0.6)));
    return std::min(size, std::max(1, int(m->number(QStringLiteral("AutoShrinkMinSize"), fallback))));
}

std::optional<DisplayItem> Layout::makeMemo(Object *m, double x, double y, const QString &text)
{
    DisplayItem it;
    it.type = DisplayItem::Text;
    it.name = m->name();
    it.textColor = fromDelphiColor(m->font().color);
    it.fill = fromDelphiColor(m->fillColor());
    it.frameSides = m->frameSides();
    it.penColor = fromDelphiColor(m->frameColor());
    it.penWidth = m->frameWidth() * detail::kMm;
    it.penStyle = detail::penStyle(m->frameStyle());
    it.rotation = (m->rotation() == 90 || m->rotation() == 270) ? 90 : 0;
    it.hAlign = m->hAlign() == HAlign::Right ? Qt::AlignRight : m->hAlign() == HAlign::Center ? Qt::AlignHCenter : Qt::AlignLeft;

    double left = x + m->left(), w = m->width(), h = printedHeight(m);
    const bool turned = it.rotation != 0;
    const double boxW = turned ? h : w, boxH = turned ? w : h;
    const double gx = m->gapX(), gy = m->gapY();
    const bool autoWidth = m->autoWidth() && !turned;
    const bool wraps = m->wordWrap() && !autoWidth;
    // The text's room: the box, or for a left-aligned auto-width memo what lies free to its right.
    const double room = autoWidth ? (m->hAlign() == HAlign::Left && !m_designMode ? autoWidthRoom(m) - 2 * gx - 1
                                                                                   : std::numeric_limits<double>::max())
                                  : boxW - 2 * gx;
    const QStringList paras = text.isEmpty() ? QStringList() : detail::paragraphs(text);

    // The lines at one font size and whether they fit: no line wider than the room, no line below
    // the box's bottom. A text that does not fit is set again a point smaller while the memo allows.
    FontSpec spec = m->font();
    std::shared_ptr<FontEntry> fe;
    QStringList lines;
    double widest = 0;
    bool fits = true;
    const int floor = shrinkFloor(m, autoWidth && room < std::numeric_limits<double>::max());
    for (;;) {
        fe = m_cache->font(spec);
        lines.clear();
        for (const QString &p : paras) {
            if (wraps)
                lines << detail::wrap(*fe, p, boxW - 2 * gx);
            else
                lines << p;
        }
        widest = 0;
        for (const QString &l : lines)
            widest = std::max(widest, fe->width(l));
        const double lh = fe->lineHeight + m->lineSpacing();
        const double tall = lines.size() * lh - m->lineSpacing() + (m->vAlign() == VAlign::Center ? 0 : gy);
        // A line may reach into the box's bottom edge by its leading and a little of its descent.
        fits = widest <= room + 0.5 && (lines.size() <= 1 || tall <= boxH + m->lineSpacing() + 2);
        if (fits || spec.size <= floor || text.isEmpty())
            break;
        --spec.size;
    }
    it.font = fe->font;
    // A page total is not known yet in the first pass: its mark is no measure of the text.
    it.overflows = !fits && !text.isEmpty() && !text.contains(detail::kTotalMark);
    if (it.overflows)
        it.overflowText = text;

    double textW = boxW - 2 * gx;
    if (autoWidth && !lines.isEmpty()) {
        const double used = std::min(widest, room);
        const double newW = used + 2 * gx + 1;
        if (m->hAlign() == HAlign::Right)
            left += w - newW;
        else if (m->hAlign() == HAlign::Center)
            left += (w - newW) / 2;
        w = newW;
        textW = used + 1;
    }
    it.rect = QRectF(left * detail::kMm, (y + m->top()) * detail::kMm, w * detail::kMm, h * detail::kMm);
    if (!turned && !autoWidth && m->clipped() && widest > textW + 0.5)
        it.clip = true;

    const double lh = fe->lineHeight + m->lineSpacing();
    const double total = lines.size() * lh - m->lineSpacing();
    double y0 = gy;
    if (m->vAlign() == VAlign::Center)
        y0 = (boxH - total) / 2;
    else if (m->vAlign() == VAlign::Bottom)
        y0 = boxH - total - gy;
    it.lines.reserve(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        const double ly = y0 + i * lh;
        if (i > 0 && ly >= boxH) // clipped by the memo's bottom edge
            break;
        if (lines[i].isEmpty())
            continue;
        it.lines.append({lines[i], QRectF(gx * detail::kMm, ly * detail::kMm, textW * detail::kMm, fe->lineHeight * detail::kMm)});
    }
    if (it.lines.isEmpty() && it.frameSides == 0 && !it.fill.isValid())
        return std::nullopt;
    return it;
}

void Layout::emitPicture(Object *pic, double x, double y)
{
    QImage img;
    QByteArray file; // a picture of a field, decoded only when the page is drawn
    QSize size;
    if (pic->runtimePictureSet) {
        img = pic->runtimePicture;
    } else if (!pic->dataField().isEmpty()) {
        const QVariant v = fieldValue(pic->dataSet(), pic->dataField());
        if (v.typeId() == QMetaType::QByteArray) {
            file = v.toByteArray();
            size = jpegFileSize(file); // photos: JPEG files of tens of kilobytes that decode to hundreds
            if (!size.isValid()) { // not a picture a reader knows the size of without decoding it
                img.loadFromData(file);
                file.clear();
            }
        }
    } else {
        const QString hex = pic->attr(QStringLiteral("Picture.PropData"));
        if (!hex.isEmpty())
            img = m_cache->templatePicture(hex);
    }
    const QRectF box((x + pic->left()) * detail::kMm, (y + pic->top()) * detail::kMm, pic->width() * detail::kMm, pic->height() * detail::kMm);
    DisplayItem it;
    it.name = pic->name();
    it.frameSides = pic->frameSides();
    it.penColor = fromDelphiColor(pic->frameColor());
    it.penWidth = pic->frameWidth() * detail::kMm;
    if (!file.isEmpty()) {
        it.imageFile = file;
    } else {
        it.image = img;
        size = img.isNull() ? QSize() : img.size();
    }
    if (!size.isValid()) {
        if (!it.frameSides)
            return;
        it.type = DisplayItem::Rect;
        it.rect = box;
        m_out.pages.last().items.append(std::move(it));
        return;
    }
    it.type = DisplayItem::Image;
    QRectF r = box;
    const bool stretched = pic->stretched(true);
    if (!stretched) {
        r.setSize(QSizeF(size.width() * detail::kMm, size.height() * detail::kMm));
    } else if (pic->flag(QStringLiteral("KeepAspectRatio"), true)) {
        QSizeF s = QSizeF(size).scaled(box.size(), Qt::KeepAspectRatio);
        r = QRectF(box.topLeft(), s);
        if (pic->flag(QStringLiteral("Center")))
            r.moveCenter(box.center());
    }
    it.rect = r;
    // A picture that stands for a text (the digit pictures of a document number) carries that
    // text, so that the table exports and the preview's find have it.
    const QString standsFor = pic->text().trimmed();
    if (!standsFor.isEmpty())
        it.lines = {TextLine{standsFor, QRectF(QPointF(0, 0), r.size())}};
    m_out.pages.last().items.append(std::move(it));
}

QString Layout::richHtml(Object *rich)
{
    QString rtf;
    if (!rich->dataField().isEmpty())
        rtf = detail::variantText(fieldValue(rich->dataSet(), rich->dataField()));
    else
        rtf = QString::fromLatin1(QByteArray::fromHex(rich->attr(QStringLiteral("RichEdit.PropData")).toLatin1()));
    if (rtf.trimmed().isEmpty())
        return {};
    QTextDocument doc;
    formats::setRichText(doc, rtf);
    FontResolver::resolveDocument(doc);
    return doc.toHtml();
}

void Layout::emitRich(Object *rich, double x, double y)
{
    const QString html = richHtml(rich);
    if (html.isEmpty())
        return;
    DisplayItem it;
    it.type = DisplayItem::Rich;
    it.name = rich->name();
    it.rect = QRectF((x + rich->left()) * detail::kMm, (y + rich->top()) * detail::kMm, rich->width() * detail::kMm, printedHeight(rich) * detail::kMm);
    it.html = html;
    it.frameSides = rich->frameSides();
    m_out.pages.last().items.append(std::move(it));
}

void Layout::emitBarcode(Object *bc, double x, double y)
{
    bool dummy = false;
    QString text = bc->attr(QStringLiteral("Text"));
    const QString expr = bc->attr(QStringLiteral("Expression"));
    if (!expr.isEmpty())
        text = evalExpression(bc, expr, &dummy);
    else if (!bc->dataField().isEmpty())
        text = detail::variantText(fieldValue(bc->dataSet(), bc->dataField()));
    else
        text = expand(bc, text, &dummy);
    DisplayItem it;
    it.type = DisplayItem::Bars;
    it.name = bc->name();
    it.rect = QRectF((x + bc->left()) * detail::kMm, (y + bc->top()) * detail::kMm, bc->width() * detail::kMm, bc->height() * detail::kMm);
    const bool showText = bc->flag(QStringLiteral("ShowText"), true);
    const double barH = showText ? it.rect.height() * 0.78 : it.rect.height();
    it.bars = code39Bars(text, it.rect.width(), barH);
    if (it.bars.isEmpty())
        return;
    if (showText) {
        const std::shared_ptr<FontEntry> fe = m_cache->font(bc->font());
        it.font = fe->font;
        it.hAlign = Qt::AlignHCenter;
        it.lines.append({text.toUpper(), QRectF(0, barH, it.rect.width(), it.rect.height() - barH)});
    }
    m_out.pages.last().items.append(std::move(it));
}

} // namespace report
