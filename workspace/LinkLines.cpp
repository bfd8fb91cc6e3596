// Making link lines and taking them apart again.
#include "workspace/LinkLines.h"

namespace {

const QString kOpen = QStringLiteral(".\"");    // between an instance and its field
const QString kMiddle = QStringLiteral("\",");  // after the left field

}  // namespace

QString MakeLinkLine(const LinkParts& p) {
    return p.leftInstance + kOpen + p.leftField + kMiddle + p.rightInstance + kOpen + p.rightField +
           u'"';
}

std::optional<LinkParts> SplitLinkLine(const QString& line) {
    // Instance names hold no quote, so the first ." opens the left field
    // and the last ." the right one; the left field ends at the first ",
    // after its opening.
    const qsizetype leftOpen = line.indexOf(kOpen);
    const qsizetype rightOpen = line.lastIndexOf(kOpen);
    if (leftOpen < 0 || rightOpen <= leftOpen || !line.endsWith(u'"')) return std::nullopt;
    const qsizetype leftFieldStart = leftOpen + kOpen.size();
    const qsizetype middle = line.indexOf(kMiddle, leftFieldStart);
    if (middle < 0 || middle + kMiddle.size() > rightOpen) return std::nullopt;
    const qsizetype rightFieldStart = rightOpen + kOpen.size();
    if (rightFieldStart > line.size() - 1) return std::nullopt;
    return LinkParts{line.left(leftOpen), line.mid(leftFieldStart, middle - leftFieldStart),
                     line.mid(middle + kMiddle.size(), rightOpen - middle - kMiddle.size()),
                     line.mid(rightFieldStart, line.size() - 1 - rightFieldStart)};
}
