/*
 * Checks a number against the spans that a message's catalogue row allows for its first or second
 * value, and turns those spans into text. Both go through rangeOf. When the row is missing, the
 * index is outside what the message carries, or the row lists no spans, rangeOf returns null. That
 * case accepts every value and gives empty text.
 */
#include "devices/messagevalues.h"

#include <QStringList>

#include "devices/messagetable.h"

namespace {

// Null for a value the message does not carry or that takes anything.
const ValueRange* rangeOf(int id, int which) {
    const MessageRow* row = messageRow(id);
    // A one-value message asked for value 2 gets null here, as does any index other than 1 or 2.
    if (!row || which < 1 || which > row->values()) {
        return nullptr;
    }
    const ValueRange* range = which == 1 ? &row->val1 : &row->val2;
    // An empty range means any value, so it is handed on as null, the same as no value at all.
    return range->count() > 0 ? range : nullptr;
}

}  // namespace

bool viscaValueAccepted(int id, int which, int value) {
    const ValueRange* spans = rangeOf(id, which);
    if (!spans) {
        return true;
    }
    for (const auto& [low, high] : *spans) {
        if (value >= low && value <= high) {
            return true;
        }
    }
    return false;
}

QString viscaValueRangeText(int id, int which) {
    const ValueRange* spans = rangeOf(id, which);
    if (!spans) {
        return QString();
    }
    QStringList parts;
    for (const auto& [low, high] : *spans) {
        if (low == high) {
            parts << QString::number(low);
        } else if (high == low + 1) {
            parts << QString::number(low) << QString::number(high);
        } else {
            parts << QStringLiteral("%1 to %2").arg(low).arg(high);
        }
    }
    // rangeOf never passes on an empty range, so parts holds at least one entry. Spans
    // {0,5},{127,127} become "0 to 5" and "127", then "0 to 5 or 127"; a span {2,3} becomes "2 or
    // 3".
    const QString last = parts.takeLast();
    return parts.isEmpty() ? last
                           : parts.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}
