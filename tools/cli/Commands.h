#pragma once

#include <QStringList>

// The commands of ordalis-cli; each takes the arguments after its name and returns the exit status.
int cmdTexts(const QStringList &args);
int cmdCompile(const QStringList &args);
int cmdCheck(const QStringList &args);
int cmdDump(const QStringList &args);
int cmdUpdate(const QStringList &args);
int cmdExport(const QStringList &args);
int cmdImport(const QStringList &args);
int cmdDiff(const QStringList &args);
int cmdMap(const QStringList &args);
