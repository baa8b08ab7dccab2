// Start-up steps without widgets.
#include "app/startup.h"

#include "app/app_version.h"
#include "db/books_state.h"
#include "db/database_session.h"
#include "db/db_error.h"
#include "db/schema_compare.h"
#include "db/tdata.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <functional>

namespace startup {

// Holds the start-up steps that need no window and reports their results as values for the main
// window to show. Opening the database and settling a restore share one path, told(), which runs
// the given look, opens the tables and turns any exception derived from the handled types into an
// Opening. The rest supplies the upgrade notice, the version caption and Qt's Hungarian texts.
QString failureText() {
    return QStringLiteral(
        "A MySQL adatbáziskezelöt nem találja.\n"
        "A program müködéséhez szükséges.\n"
        "Telepítés lépései:\n"
        "1.MySQL telepítés (Telepito1_MySQL.exe).\n"
        "2.Lirabo adatbázis létrehozása (Lirabo_Create.exe).\n"
        "3. A Lirabo program futtatás (Lirabo.exe).");
}

namespace {

// A look at the books told as the window's start tells it.
Opening told(TData& data, const std::function<void()>& look) {
    using Outcome = Opening::Outcome;
    // The first matching handler wins, so the specific book states stand before the general
    // database and program errors.
    try {
        look();
        data.openTables();
        // A default Opening means Opened with empty texts, so reaching this line is success.
        return {};
    } catch (const books::BooksHeld& e) {
        return {Outcome::Held, e.text(), {}};
    } catch (const books::BooksRefused& e) {
        if (e.state() == books::State::Damaged)
            return {Outcome::Damaged, e.text(), e.missing().join(QLatin1Char('\n'))};
        // Empty books count as a failed start, not as books to upgrade or restore.
        if (e.state() == books::State::Empty) return {Outcome::Failed, e.text(), {}};
        Opening refused{Outcome::Refused, e.text(), e.missing().join(QLatin1Char('\n'))};
        // A comparison with the schema can say more than the list of missing parts. If it throws,
        // neither text nor detail has been assigned yet, so both keep what the exception gave.
        try {
            refused.text = upgradeNotice(data, refused.detail);
        } catch (const DbError&) {
            // What differs could not be read: what is missing tells enough.
        }
        return refused;
    } catch (const DbError& e) {
        // Only one text fits the failure box's detail, so the server's message is added on a line
        // of its own when there is one.
        return {Outcome::Failed,
                e.detail().isEmpty() ? e.text() : e.text() + QLatin1Char('\n') + e.detail(),
                {}};
    } catch (const AppError& e) {
        return {Outcome::Failed, e.text(), {}};
    } catch (const std::exception& e) {
        return {Outcome::Failed, QString::fromLocal8Bit(e.what()), {}};
    }
}

}  // namespace

Opening openDatabase(DatabaseSession& session, TData& data) {
    // The lambda runs inside told(), so whatever open() throws is also turned into an outcome.
    return told(data, [&] { session.open(data, BooksUse::Work, true); });
}

Opening settleAfterRestore(DatabaseSession& session, TData& data) {
    return told(data, [&] { session.settle(data); });
}

QString upgradeNotice(TData& data, QString& detail) {
    const QList<schema::Difference> differences = schema::compare(data);
    // Detail is left untouched when nothing differs; callers go by the returned text.
    if (differences.isEmpty()) return {};
    QStringList lines;
    for (const schema::Difference& d : differences) lines << d.text;
    detail = lines.join(QLatin1Char('\n'));
    return books::upgradeText();
}

std::optional<VersionNumbers> programFileVersion() {
    return VersionNumbers{VZ_FILE_VERSION_MAJOR, VZ_FILE_VERSION_MINOR, VZ_FILE_VERSION_PATCH,
                          VZ_FILE_VERSION_TWEAK};
}

std::optional<VersionNumbers> programProductVersion() {
    return VersionNumbers{VZ_PRODUCT_VERSION_MAJOR, VZ_PRODUCT_VERSION_MINOR,
                          VZ_PRODUCT_VERSION_PATCH, VZ_PRODUCT_VERSION_TWEAK};
}

QString versionText(const std::optional<VersionNumbers>& file,
                    const std::optional<VersionNumbers>& product) {
    if (!file || !product) return {};
    // The ".0" is fixed text, not padding: file major 2 with product minor 12 gives "2.012".
    return QString::number(file->major) + QStringLiteral(".0") + QString::number(product->minor);
}

QString mainCaption(const QString& versionText) {
    return QStringLiteral("Vaduzivevudo      Ver.: ") + versionText + QStringLiteral("   2010");
}

bool installQtTranslations(const QString& dir) {
    const QString from = dir.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : dir;
    const QLocale hungarian(QLocale::Hungarian, QLocale::Hungary);
    // qt_hu gathers the modules' catalogues (qtbase_hu among them); qtbase_hu alone serves where
    // the gathering one is missing.
    for (const char* name : {"qt", "qtbase"}) {
        // Owned by the application object, which must exist by now; an installed translator has to
        // live as long as its texts are used.
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(hungarian, QString::fromLatin1(name), QStringLiteral("_"), from) &&
            QCoreApplication::installTranslator(translator))
            return true;
        // A catalogue that did not load or install is dropped before the next name is tried.
        delete translator;
    }
    return false;
}

}  // namespace startup
