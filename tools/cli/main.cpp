#include "Commands.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

void printUsage()
{
    std::fputs("Usage: ordalis-cli COMMAND [ARGUMENTS]\n"
               "\n"
               "Commands:\n"
               "  texts [LANGUAGE]             print every UI text as a language-file line\n"
               "  compile DIR                  compile a configuration into DIR/bin/bank1.bin and bank2.bin\n"
               "  check DIR                    run the checks of the editing windows on a configuration\n"
               "  dump FILE [--json] [--show-keys]\n"
               "                               decode a bank1.bin or bank2.bin image\n"
               "  update DIR --ip A.B.C.D [--option 0|1|2] [--no-read-back]\n"
               "                               compile, test the device and start the updater\n",
               stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    if (args.isEmpty() || args.first() == u"--help" || args.first() == u"-h" || args.first() == u"help") {
        printUsage();
        return args.isEmpty() ? 2 : 0;
    }
    const QString command = args.takeFirst();
    if (command == u"texts") {
        return cmdTexts(args);
    }
    if (command == u"compile") {
        return cmdCompile(args);
    }
    if (command == u"check") {
        return cmdCheck(args);
    }
    if (command == u"dump") {
        return cmdDump(args);
    }
    if (command == u"update") {
        return cmdUpdate(args);
    }
    std::fprintf(stderr, "ordalis-cli: unknown command '%s'\n\n", command.toLocal8Bit().constData());
    printUsage();
    return 2;
}
