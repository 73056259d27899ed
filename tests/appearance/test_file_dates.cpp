#include "appearance/FileDates.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(FileDates, MissingFilesReadTheFallbacksAndIgnoreWrites)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("absent.qSkin"));
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const QDateTime created = FileDates::creationDate(missing);
    EXPECT_GE(created, before.addSecs(-1));
    EXPECT_LE(created, QDateTime::currentDateTimeUtc().addSecs(1));
    EXPECT_FALSE(FileDates::contentModificationDate(missing));
    EXPECT_FALSE(FileDates::contentAccessDate(missing));
    FileDates::setCreationDate(missing, QDateTime::fromSecsSinceEpoch(1000));
    FileDates::setContentModificationDate(missing, QDateTime::fromSecsSinceEpoch(1000));
    EXPECT_FALSE(QFile::exists(missing));
}

TEST(FileDates, SetDatesReadBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("theme.qSkin"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();

    // Without a stored creation date a file reads its modification date.
    const QDateTime modified = QDateTime::fromSecsSinceEpoch(1600000000, Qt::UTC);
    FileDates::setContentModificationDate(path, modified);
    EXPECT_EQ(FileDates::contentModificationDate(path)->toSecsSinceEpoch(), modified.toSecsSinceEpoch());

    const QDateTime created = QDateTime::fromMSecsSinceEpoch(1500000000123, Qt::UTC);
    FileDates::setCreationDate(path, created);
    EXPECT_EQ(FileDates::creationDate(path).toSecsSinceEpoch(), created.toSecsSinceEpoch());

    FileDates::modifyCreationDate(path, [](QDateTime &date) { date = date.addDays(1); });
    EXPECT_EQ(FileDates::creationDate(path).toSecsSinceEpoch(), created.addDays(1).toSecsSinceEpoch());

    const QDateTime read = QDateTime::fromSecsSinceEpoch(1400000000, Qt::UTC);
    FileDates::setContentAccessDate(path, read);
    EXPECT_EQ(FileDates::contentAccessDate(path)->toSecsSinceEpoch(), read.toSecsSinceEpoch());
}
