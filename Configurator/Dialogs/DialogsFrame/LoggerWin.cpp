/*
 * Builds the log window around a single list with scroll bars as needed, and hands out the shared
 * instance through Get, so callers reach the list as ListBox1.
 */
#include "LoggerWin.h"

#include "ListBox.h"

LoggerWin::LoggerWin() : ConfiguratorDialog(QStringLiteral("LoggerWin"), Frame::Floating, {}) {
    SetTitle(QStringLiteral("Log"));
    SetSize(432, 278);
    ListBox1 = new rb::ListBox(*this, {QStringLiteral("ListBox1"), {20, 14, 392, 244}});
    ListBox1->SetHasHeading(false);
    ListBox1->SetTextSize(11);
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ListBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

LoggerWin& LoggerWin::Get() { return rb::Implicit<LoggerWin>(); }
