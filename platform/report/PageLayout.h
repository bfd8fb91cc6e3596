// Where the records of a report fall on its pages, by arithmetic alone:
// every band has a fixed height, so the page count and the records of any
// page follow from the band heights, the page height and the record count,
// and no page is laid out before it is drawn.
#pragma once

#include <QtGlobal>

namespace report {

// Heights in report units; 0 for a band the report does not print.
struct BandHeights {
    int title = 0;
    int pageHeader = 0;
    int detail = 0;
    int summary = 0;
};

// What one page holds, in the order printed: the title (first page only),
// the page header (every page), the details, the summary (last page only).
struct PageContent {
    qint64 firstRecord = 0;
    qint64 recordCount = 0;
    bool title = false;
    bool summary = false;
};

class PageLayout {
public:
    // A detail band taller than a page still prints one record a page; a
    // summary that does not fit under the last records opens a page of its
    // own, with the page header.
    PageLayout(double pageHeight, const BandHeights& bands, qint64 records);

    int PageCount() const { return pageCount_; }
    // Index 0 .. PageCount-1.
    PageContent Page(int index) const;
    // The page on which a record prints.
    int PageOfRecord(qint64 record) const;

private:
    qint64 records_;
    qint64 onFirst_;  // records on the first page
    qint64 perPage_;  // records on each later page
    int detailPages_;
    int pageCount_;
};

}  // namespace report
