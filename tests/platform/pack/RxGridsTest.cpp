// The splitter shares the room between its two controls within the limit
// offset, by the user's drag too; the tabbed notebook names its pages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "pack/RxGrids.h"
#include "vcl/ExtCtrls.h"

namespace {

TEST(Splitter, DragMovesTheBoundaryWithinTheLimitOffset) {
    TPanel window;
    window.SetBevelOuter(bvNone);
    window.SetBounds(0, 0, 400, 300);
    TPanel view, trace;
    TRxSplitter splitter;
    view.SetParent(&window);
    view.SetHeight(100);
    view.SetAlign(alBottom);
    splitter.SetParent(&window);
    splitter.SetHeight(4);
    splitter.SetAlign(alBottom);
    trace.SetParent(&window);
    trace.SetAlign(alClient);
    splitter.SetControlFirst(&trace);
    splitter.SetControlSecond(&view);
    window.show();
    ASSERT_EQ(trace.Height(), 196);
    ASSERT_EQ(splitter.Top(), 196);

    // The user drags the bar 30 pixels up.
    // (Each event is made just before it is sent: Qt shares the points of
    // one device between the events alive at the same time.)
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 2), QPointF(5, 200), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&splitter, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(5, -28), QPointF(5, 170), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&splitter, &move);
    EXPECT_EQ(view.Height(), 130);
    EXPECT_EQ(trace.Height(), 166);

    splitter.MoveBy(1000);  // the lower control keeps the limit
    EXPECT_EQ(view.Height(), 10);
    splitter.MoveBy(-1000);  // and so does the upper one
    EXPECT_EQ(trace.Height(), 10);
    EXPECT_EQ(view.Height() + trace.Height() + splitter.Height(), 300);
}

TEST(TabbedNotebook, PagesByNameAndIndex) {
    TTabbedNotebook notebook;
    notebook.SetBounds(0, 0, 300, 200);
    for (const char* name : {"Общие", "Режимы SQL", "Трассировка"}) notebook.AddPage(name);
    notebook.SetPageIndex(2);
    notebook.SetPageIndex(0);
    EXPECT_EQ(notebook.PageIndex(), 0);
    EXPECT_EQ(notebook.PageNames(), QStringList({"Общие", "Режимы SQL", "Трассировка"}));
    EXPECT_EQ(notebook.ComponentCount(), 3);
    EXPECT_TRUE(notebook.Pages(0)->Visible());
    EXPECT_FALSE(notebook.Pages(2)->Visible());
}

}  // namespace
