// The page arithmetic of a report.
#include "report/PageLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace report {

namespace {

// How many bands of Height fit into Space; a hair of slack keeps a band
// that fits exactly from falling over by a rounding error.
qint64 Fitting(double space, int height) {
    if (height <= 0) return std::numeric_limits<int>::max();
    if (space <= 0) return 0;
    return static_cast<qint64>(std::floor(space / height + 1e-9));
}

}  // namespace

PageLayout::PageLayout(double pageHeight, const BandHeights& bands, qint64 records)
    : records_(std::max<qint64>(0, records)) {
    const double body = pageHeight - bands.pageHeader;
    const qint64 fitting = Fitting(body, bands.detail);
    perPage_ = std::max<qint64>(1, fitting);
    // A detail band no page can hold prints one a page, the first included.
    onFirst_ = fitting == 0 ? 1 : Fitting(body - bands.title, bands.detail);
    double lastUsed = 0;
    if (records_ <= onFirst_) {
        detailPages_ = 1;
        lastUsed = bands.title + bands.pageHeader + double(records_) * bands.detail;
    } else {
        const qint64 rest = records_ - onFirst_;
        const qint64 later = (rest + perPage_ - 1) / perPage_;
        // Past two thousand million pages the page numbers would overflow;
        // no printer gets that far.
        detailPages_ =
            static_cast<int>(std::min<qint64>(1 + later, std::numeric_limits<int>::max() - 1));
        const qint64 onLast = rest - (later - 1) * perPage_;
        lastUsed = bands.pageHeader + double(onLast) * bands.detail;
    }
    const bool summaryApart = bands.summary > 0 && lastUsed + bands.summary > pageHeight + 1e-9;
    pageCount_ = detailPages_ + (summaryApart ? 1 : 0);
}

PageContent PageLayout::Page(int index) const {
    PageContent page;
    if (index < 0 || index >= pageCount_) return page;
    page.title = index == 0;
    page.summary = index == pageCount_ - 1;
    if (index >= detailPages_) {
        page.firstRecord = records_;
        return page;
    }
    page.firstRecord = index == 0 ? 0 : std::min(records_, onFirst_ + (index - 1) * perPage_);
    const qint64 capacity = index == 0 ? onFirst_ : perPage_;
    page.recordCount = std::min(capacity, records_ - page.firstRecord);
    return page;
}

int PageLayout::PageOfRecord(qint64 record) const {
    if (record < onFirst_) return 0;
    return static_cast<int>(std::min<qint64>(1 + (record - onFirst_) / perPage_, detailPages_ - 1));
}

}  // namespace report
