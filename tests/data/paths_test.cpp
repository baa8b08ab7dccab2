// The working folder: shipped files copied where missing, and a shipped template that was never
// edited brought up to the newer shipped one, while an edited one stays as the user left it.
#include "files/paths.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QByteArray bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void write(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

}  // namespace

TEST(WorkingFolder, UneditedEarlierTemplatesAreRenewedEditedFilesStay) {
    const QString site = QStringLiteral(VZ_SOURCE_DIR "/site");
    const QByteArray earlier =
        bytes(QStringLiteral(VZ_SOURCE_DIR "/tests/data/fixtures/partner-shipped-earlier.frf"));
    ASSERT_FALSE(earlier.isEmpty());
    ASSERT_NE(earlier, bytes(site + QStringLiteral("/partner.frf")));

    QTemporaryDir unedited, edited;
    ASSERT_TRUE(unedited.isValid() && edited.isValid());
    write(unedited.filePath(QStringLiteral("partner.frf")), earlier);
    write(unedited.filePath(QStringLiteral("site.ini")), "[cooperative]\nname=Saját\n");
    QByteArray changed = earlier;
    changed.replace("Partnerlista", "Lakók listája");
    write(edited.filePath(QStringLiteral("partner.frf")), changed);
    // The earlier partner list under another template's name is that template's own edit.
    write(edited.filePath(QStringLiteral("oszlopkod.frf")), earlier);

    EXPECT_EQ(paths::prepareWorkDir(unedited.path(), site), QString());
    EXPECT_EQ(paths::prepareWorkDir(edited.path(), site), QString());
    EXPECT_EQ(bytes(unedited.filePath(QStringLiteral("partner.frf"))),
              bytes(site + QStringLiteral("/partner.frf")));
    EXPECT_EQ(bytes(unedited.filePath(QStringLiteral("site.ini"))),
              QByteArray("[cooperative]\nname=Saját\n"));
    EXPECT_EQ(bytes(unedited.filePath(QStringLiteral("Naplofokonyv.frf"))),
              bytes(site + QStringLiteral("/Naplofokonyv.frf")))
        << "a missing one is copied";
    EXPECT_EQ(bytes(edited.filePath(QStringLiteral("partner.frf"))), changed);
    EXPECT_EQ(bytes(edited.filePath(QStringLiteral("oszlopkod.frf"))), earlier);
    // Nothing is left behind by the replacement.
    EXPECT_EQ(QDir(unedited.path()).entryList(QDir::Files | QDir::Hidden),
              QDir(site).entryList(QDir::Files | QDir::Hidden));
}
