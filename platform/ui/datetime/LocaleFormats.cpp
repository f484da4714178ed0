/*
 * Writes dates and times in Qt's default locale, read afresh at each call, so a pinned locale
 * counts from the next call on. The pin is shared by the whole process.
 */
#include "platform/ui/datetime/LocaleFormats.h"

#include <QDate>
#include <QLocale>
#include <QTime>

namespace platform::ui {

namespace {

// The locale's long time format without its time-zone fields, which a time
// of day on its own does not have.
QString timeFormatWithoutZone(const QLocale& locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString kept;
    bool quoted = false;
    for (QChar c : format) {
        // Text between quotes is literal, so a "t" inside it is kept.
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        kept.append(c);
    }
    // Removing the zone leaves its space behind: "h:mm:ss AP t" becomes "h:mm:ss AP" once trimmed.
    return kept.trimmed();
}

} // namespace

std::string LocaleFormats::shortDate(const CalendarDateTime& moment)
{
    const QLocale locale;
    return locale.toString(QDate(moment.year, moment.month, moment.day), QLocale::ShortFormat).toStdString();
}

std::string LocaleFormats::time(const CalendarDateTime& moment)
{
    const QLocale locale;
    return locale.toString(QTime(moment.hour, moment.minute, moment.second), timeFormatWithoutZone(locale))
        .toStdString();
}

void LocaleFormats::pinLocale(const std::string& name)
{
    QLocale::setDefault(QLocale(QString::fromStdString(name)));
}

void LocaleFormats::unpinLocale()
{
    QLocale::setDefault(QLocale::system());
}

} // namespace platform::ui
