#pragma once
// What the CxF3 reader tests share: the rows a read gives, and its error.
#include "conversion/cxf.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <string>

namespace pigmora::test {

inline const QString kCoreNamespace = "http://colorexchangeformat.com/CxF3-core";
inline const QString kHeader = "Name\tL*\ta*\tb*";

// The rows after the header line, which every read begins with.
inline QStringList rows(const LineList &table)
{
    QStringList out = table.toStringList();
    EXPECT_FALSE(out.isEmpty());
    EXPECT_EQ(out.value(0), kHeader);
    return out.mid(1);
}

// As std::string, so that a failing check prints it readably.
inline std::string readError(const QString &text)
{
    try {
        readCxF(text);
    } catch (const CxfReadError &e) {
        return e.message().toStdString();
    }
    return "<no error>";
}

} // namespace pigmora::test
