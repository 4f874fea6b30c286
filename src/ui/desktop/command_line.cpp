#include "ui/desktop/command_line.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QUrl>

#include <utility>

#ifndef POKORI_VERSION
#error "POKORI_VERSION must name the program's version"
#endif

namespace pokori {

using namespace Qt::StringLiterals;

namespace {

const QString HelpText =
    QStringLiteral("使い方: pokori [オプション] [ファイル]\n"
                   "ホロミ式のポコリ帳: 通帳のように日付順に記入するおこづかい帳です。\n"
                   "ファイルを指定すると、起動時にそのファイルを「開く」と同じように開きます。\n"
                   "\n"
                   "オプション:\n"
                   "  -h, --help     この使い方を表示して終了します。\n"
                   "  -v, --version  バージョン情報を表示して終了します。\n"
                   "  Qt の標準オプション（-style、-platform、-session など）も使えます。\n"
                   "\n"
                   "引数:\n"
                   "  ファイル       開くデータファイル（*.m&m）\n");
const QString VersionText = QStringLiteral("ホロミ式のポコリ帳 (pokori) %1\n");
const QString SeeHelp = QStringLiteral("使い方は「pokori --help」で表示されます。\n");
// %1: the option as given.
const QString UnknownOption = QStringLiteral("pokori: 「%1」というオプションはありません。\n");
// %1: the option as given.
const QString MissingValue = QStringLiteral("pokori: 「%1」のあとに値がありません。\n");
const QString BadCommandLine = QStringLiteral("pokori: コマンドラインが正しくありません。\n");
const QString TooManyFiles = QStringLiteral("pokori: 開けるファイルは一つだけです。\n");
const QString EmptyFileName = QStringLiteral("pokori: ファイル名が空です。\n");

// %1: the argument, %2: the host it names.
const QString RemoteFileUrl =
    QStringLiteral("pokori: 「%1」は別のコンピューター「%2」のファイルを指しています。"
                   "開けるのはこのコンピューターのファイルだけです。\n");
// %1: the argument.
const QString BadFileUrl = QStringLiteral("pokori: 「%1」はファイルの URL として読めません。\n");

// Qt's standard options, as the documentation of the QGuiApplication and
// QApplication constructors lists them. QApplication reads each of them from
// its argv as "-name value" (it leaves "-session=x" unread), so that is how
// they are handed on, however they were typed.
struct QtOption {
    QLatin1StringView name;
    bool takesValue;
};
constexpr QtOption QtOptions[] = {
    {"style"_L1, true},
    {"stylesheet"_L1, true},
    {"widgetcount"_L1, false},
    {"reverse"_L1, false},
    {"qmljsdebugger"_L1, true},
    {"platform"_L1, true},
    {"platformpluginpath"_L1, true},
    {"platformtheme"_L1, true},
    {"plugin"_L1, true},
    {"qwindowgeometry"_L1, true},
    {"qwindowicon"_L1, true},
    {"qwindowtitle"_L1, true},
    {"session"_L1, true},
    {"display"_L1, true},
    {"geometry"_L1, true},
};

const QtOption *qtOption(QStringView name)
{
    for (const QtOption &option : QtOptions)
        if (option.name == name)
            return &option;
    return nullptr;
}

// The option named `name` as it was typed, "-bogus" or "--bogus" (without a
// value after "="): the parser only keeps the name. The values of Qt's options
// are skipped, as the parser skips them.
QString typedOption(const QStringList &arguments, const QString &name)
{
    bool valueNext = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (std::exchange(valueNext, false))
            continue;
        if (argument == "--"_L1)
            break;
        if (argument.size() < 2 || !argument.startsWith(u'-'))
            continue;
        const QString typed = argument.section(u'=', 0, 0);
        const QString bare = typed.mid(typed.startsWith("--"_L1) ? 2 : 1);
        if (bare == name)
            return typed;
        const QtOption *option = qtOption(bare);
        valueNext = option && option->takesValue && typed.size() == argument.size();
    }
    return u'-' + name;
}

CommandLine error(const QString &message)
{
    return {CommandLine::Action::Error, {}, message + SeeHelp, {}};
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
    return {CommandLine::Action::Run, QDir::cleanPath(QFileInfo(path).absoluteFilePath()), {}, {}};
}

} // namespace

CommandLine parseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    // Qt's options are words after one dash ("-style"), so ours are read the
    // same way: "-h" and "-v" still work, and "-style" is never read as "-s".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({u"h"_s, u"help"_s}, QString());
    const QCommandLineOption version({u"v"_s, u"version"_s}, QString());
    parser.addOption(help);
    parser.addOption(version);
    for (const QtOption &option : QtOptions)
        parser.addOption(
            QCommandLineOption(option.name, QString(), option.takesValue ? u"value"_s : QString()));
    parser.addPositionalArgument(u"file"_s, QString(), u"[file]"_s);

    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            return error(UnknownOption.arg(typedOption(arguments, unknown.constFirst())));
        // The one other way a parse fails on options: a value option at the
        // end ("pokori -style"), or a value after a flag ("--help=yes").
        const QString last = arguments.size() > 1 ? arguments.constLast() : QString();
        const QtOption *option = qtOption(QStringView(last).mid(last.startsWith("--"_L1) ? 2 : 1));
        if (last.startsWith(u'-') && option && option->takesValue)
            return error(MissingValue.arg(last));
        return error(BadCommandLine);
    }
    if (parser.isSet(help))
        return {CommandLine::Action::ShowHelp, {}, {}, {}};
    if (parser.isSet(version))
        return {CommandLine::Action::ShowVersion, {}, {}, {}};
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return error(TooManyFiles);
    if (!files.isEmpty() && files.constFirst().isEmpty())
        return error(EmptyFileName);
    CommandLine commandLine = files.isEmpty() ? CommandLine{} : fileToOpen(files.constFirst());
    if (commandLine.action != CommandLine::Action::Run)
        return commandLine;

    // In the order given; an option given twice is handed on twice, and Qt
    // keeps the last, as it would have.
    QHash<QString, qsizetype> valuesTaken;
    for (const QString &name : parser.optionNames()) {
        const QtOption *option = qtOption(name);
        if (!option)
            continue;
        commandLine.qtArguments << u"-"_s + option->name;
        if (option->takesValue)
            commandLine.qtArguments << parser.values(name).at(valuesTaken[name]++);
    }
    return commandLine;
}

QString helpText() { return HelpText; }

QString versionText() { return VersionText.arg(QStringLiteral(POKORI_VERSION)); }

} // namespace pokori
