// Link lines: one equality join between fields of two table instances, as
// the working file stores it and the links editor shows it:
// orders_db_1."OrderNo",items_db_1."OrderNo".
#pragma once

#include <QString>
#include <optional>

struct LinkParts {
    QString leftInstance, leftField, rightInstance, rightField;
};

QString MakeLinkLine(const LinkParts& parts);
// The four parts of a line of that form, the fields taken whole between
// their quotes (so a field name may hold "," and "."); nothing for a line
// of another form.
std::optional<LinkParts> SplitLinkLine(const QString& line);
