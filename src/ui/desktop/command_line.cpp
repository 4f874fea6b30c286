/*
 * Turns the argument list into one action for the caller: run, show help, show version or report
 * an error. A parse failure is reported before anything else; then help goes before version, and
 * both before the file arguments, which are not checked beside them. A single file argument
 * becomes an absolute, cleaned path. Nothing is printed here: errors and the two text functions
 * only hand back strings.
 */
#include "ui/desktop/command_line.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#ifndef POKORI_VERSION
#error "POKORI_VERSION must name the program's version"
#endif

namespace pokori {

namespace {

const QString HelpText =
    QStringLiteral("使い方: pokori [オプション] [ファイル]\n"
                   "ホロミ式のポコリ帳: 通帳のように日付順に記入するおこづかい帳です。\n"
                   "ファイルを指定すると、起動時にそのファイルを「開く」と同じように開きます。\n"
                   "\n"
                   "オプション:\n"
                   "  -h, --help     この使い方を表示して終了します。\n"
                   "  -v, --version  バージョン情報を表示して終了します。\n"
                   "\n"
                   "引数:\n"
                   "  ファイル       開くデータファイル（*.m&m）\n");
const QString VersionText = QStringLiteral("ホロミ式のポコリ帳 (pokori) %1\n");
const QString SeeHelp = QStringLiteral("使い方は「pokori --help」で表示されます。\n");
// %1: the option as given.
const QString UnknownOption = QStringLiteral("pokori: 「%1」というオプションはありません。\n");
const QString BadCommandLine = QStringLiteral("pokori: コマンドラインが正しくありません。\n");
const QString TooManyFiles = QStringLiteral("pokori: 開けるファイルは一つだけです。\n");
const QString EmptyFileName = QStringLiteral("pokori: ファイル名が空です。\n");

// %1: the argument, %2: the host it names.
const QString RemoteFileUrl =
    QStringLiteral("pokori: 「%1」は別のコンピューター「%2」のファイルを指しています。"
                   "開けるのはこのコンピューターのファイルだけです。\n");
// %1: the argument.
const QString BadFileUrl = QStringLiteral("pokori: 「%1」はファイルの URL として読めません。\n");

// The messages passed in end with a line break, so the hint to the help stands on a line of its
// own.
CommandLine error(const QString &message)
{
    return {CommandLine::Action::Error, {}, message + SeeHelp};
}

// FILE as the open dialog would give it: a full path. A file: URL names a
// file of this computer when its host is empty or "localhost"; the host is
// never part of the path.
CommandLine fileToOpen(const QString &argument)
{
    QString path = argument;
    if (argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(argument);
        if (!url.isValid() || url.scheme() != QLatin1String("file"))
            return error(BadFileUrl.arg(argument));
        const QString host = url.host();
        if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
            return error(RemoteFileUrl.arg(argument, host));
        path = url.path(QUrl::FullyDecoded);
        if (path.isEmpty())
            return error(BadFileUrl.arg(argument));
    }
    // A relative name is resolved against the current directory of this moment. From /home/u,
    // "../a/./b" becomes "/home/a/b"; cleanPath() works on the text alone and follows no links.
    return {CommandLine::Action::Run, QDir::cleanPath(QFileInfo(path).absoluteFilePath()), {}};
}

} // namespace

CommandLine parseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QString());
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(QStringLiteral("file"), QString(), QStringLiteral("[file]"));

    // parse() only returns false on a failure, where process() would show Qt's own message and end
    // the program.
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (unknown.isEmpty())
            return error(BadCommandLine);
        // The parser gives names without their dashes, so they are put back by length: "x" is
        // shown as "-x", "foo" as "--foo". Only the first unknown option is named.
        const QString name = unknown.constFirst();
        return error(UnknownOption.arg(
            (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name));
    }
    if (parser.isSet(help))
        return {CommandLine::Action::ShowHelp, {}, {}};
    if (parser.isSet(version))
        return {CommandLine::Action::ShowVersion, {}, {}};
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return error(TooManyFiles);
    if (files.isEmpty())
        return {};
    if (files.constFirst().isEmpty())
        return error(EmptyFileName);
    return fileToOpen(files.constFirst());
}

QString helpText() { return HelpText; }

QString versionText() { return VersionText.arg(QStringLiteral(POKORI_VERSION)); }

} // namespace pokori
