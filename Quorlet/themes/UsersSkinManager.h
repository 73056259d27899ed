#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

class OmbrelUsersSkins;

// The user's saved themes: one file each, "<UPPER-UUID>.qSkin" in the folder
// "SavedSkins" of the app's data folder (kept out of the cache folder, which
// cleaners empty), listed newest first by creation date. The folder is read
// on a worker when the store is made; until then the list is empty.
//
// Files that are not theme records are neither listed nor changed. A record's
// file is rewritten when the record changes, keeping its creation date, so
// the order of the list never changes by an edit.
class UsersSkinManager : public QObject
{
    Q_OBJECT
public:
    // folder: where the files live (empty: the standard folder).
    explicit UsersSkinManager(const QString &folder = QString(), QObject *parent = nullptr);
    ~UsersSkinManager() override;

    static QString defaultFolder();
    QString folder() const;

    // Newest first.
    QList<std::shared_ptr<OmbrelUsersSkins>> userThemes() const;
    bool isLoaded() const;

    // Writes the record to a new file and lists it.
    void saveCustomTheme(const std::shared_ptr<OmbrelUsersSkins> &record);
    // The record was changed in place: its file is written again.
    void updateSkin(const std::shared_ptr<OmbrelUsersSkins> &record);
    // Forgets the record and deletes its file.
    void removeSkin(const std::shared_ptr<OmbrelUsersSkins> &record);

    // The file name ("<UUID>.qSkin") of a listed record; empty when not listed.
    QString fileNameOf(const std::shared_ptr<OmbrelUsersSkins> &record) const;
    std::shared_ptr<OmbrelUsersSkins> recordForFileName(const QString &fileName) const;

    // Blocks until the first load has been published (tests, benchmarks).
    void waitUntilLoaded() const;

Q_SIGNALS:
    // On the main thread, once the first load has been published.
    void themesDidLoad();

private:
    struct State;
    std::shared_ptr<State> m_state;
};
