/*
 * Shows the picture bytes of one dataset field scaled into a fixed-size label, or a Thai
 * placeholder text when no picture comes out.
 */
#include "record/ui/StudentPhoto.h"

#include "db/Dataset.h"
#include "record/RecordWindowIds.h"
#include "record/ui/RecordForm.h"

#include <QPixmap>

namespace record {

StudentPhoto::StudentPhoto(RecordForm &form)
{
    form.keep(this, recordwindow::Photo);
    setFixedSize(form.px(96), form.px(128));
    setAlignment(Qt::AlignCenter);
    setProperty("cell", true);
    setStyleSheet(QStringLiteral("background: white;"));
}

void StudentPhoto::showFrom(db::Dataset *photo, const QString &column)
{
    QPixmap pixmap;
    if (photo && photo->isOpen() && photo->row() >= 0) {
        const db::Field f = photo->findField(column);
        if (f.isValid())
            pixmap.loadFromData(f.asBytes());
    }
    // A null, closed or rowless dataset, an unknown column and bytes that do not decode all arrive
    // here alike, with the pixmap still null.
    if (pixmap.isNull()) {
        setPixmap(QPixmap());
        setText(QStringLiteral("ติดรูป\n3 x 4 ซม."));
    } else {
        setPixmap(pixmap.scaled(size() - QSize(2, 2), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

} // namespace record
