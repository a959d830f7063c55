/*
 * Turns the vellcam-cli argument list into a CliRequest, and holds the usage text that describes
 * it. parse walks the arguments once. It takes each option with its value wherever the option
 * stands, and gathers every other word as the command and its operands. It then checks the operand
 * count, message, values and ranges, and returns false with a one-line error at the first problem.
 * Slot and preset numbers are typed from 1 and stored from 0, and presetCommand tells the runner
 * which commands need no camera.
 */
#include "clirequest.h"

#include "devices/cameramessages.h"
#include "devices/messagevalues.h"
#include "presets/presetstore.h"

// The help text; the exit statuses it lists are the ones CliRunner returns: 1 from fail's default,
// 2 for bad input and 3 for a command accepted and not completed.
const char* const cliUsage =
    "Usage: vellcam-cli [--port PATH | --scan | --deep-scan] [--slot N] [--json] [--verbose] "
    "COMMAND\n"
    "Scripts VellCam cameras on serial ports.\n"
    "\n"
    "  --port PATH   talk to the camera on this port only\n"
    "  --scan        find cameras by their USB adapters and the extra ports of the settings "
    "(default)\n"
    "  --deep-scan   find cameras by asking every serial port\n"
    "  --slot N      with a scan, the camera of slot N (1..8) instead of the first one\n"
    "  --name TEXT   with presets store, the preset's name\n"
    "  --json        output for programs\n"
    "  --verbose     log the camera traffic's diagnostics on standard error\n"
    "  -h, --help    this text\n"
    "  --version     the version\n"
    "\n"
    "Commands:\n"
    "  list                      the cameras found: slot, port, name, camera ID\n"
    "  info                      port, name, camera ID and camera information\n"
    "  get NAME|all              a camera value by message name (visca_zoom_value) or number\n"
    "  set NAME VAL1 [VAL2]      send a camera message; VAL2 for the two-value messages;\n"
    "                            a value outside the message's range is refused\n"
    "  name [TEXT]               show the camera's name, or store 1 to 5 characters\n"
    "  memory set|recall|reset N store, recall or clear camera memory N (0..127); a recall waits\n"
    "                            for the camera to complete it, up to the lens time (10 s)\n"
    "  presets export FILE       write the ePTZ and Global presets of the settings to a preset "
    "file\n"
    "  presets import FILE       read a preset file into the settings, as the window's Import...\n"
    "  presets list              the stored ePTZ and Global presets, numbered 1..16\n"
    "  presets recall BANK N     recall preset N (1..16) of a bank (camera, global or eptz) on "
    "the camera,\n"
    "                            sending what the window's preset button sends\n"
    "  presets store BANK N [--name TEXT]\n"
    "                            store the camera into preset N of the bank, named TEXT (ePTZ "
    "and\n"
    "                            Global; a new preset without a name is \"untitled\")\n"
    "\n"
    "Exit status: 0 done; 1 the port or the camera failed, the camera refused the command, or\n"
    "a preset file could not be written; 2 bad input (nothing is sent to a camera and no preset\n"
    "changes): an unknown option, command or message, a malformed or out-of-range value, a\n"
    "preset file that cannot be read or is not a preset file, or an export folder that does\n"
    "not exist; 3 accepted, not completed: the camera acknowledged the command and did not\n"
    "complete it in time (a memory recall or visca_lens_init within the lens time of 10 s,\n"
    "any other command within 2.05 s).\n";

namespace {

// Accepts decimal, 0x hexadecimal or -0x hexadecimal with a prefix of any case, and only values
// that fit in 32 bits: "0x1F" gives 31, "-0x10" gives -16, "4294967296" is refused. On failure
// *value is left as it was.
bool parseNumber(const QString& text, int* value) {
    bool ok = false;
    // Parsed as 64 bits, so a number just outside the int range is caught by the check below
    // instead of wrapping.
    const qlonglong number = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
                                 ? text.mid(2).toLongLong(&ok, 16)
                                 : (text.startsWith(QLatin1String("-0x"), Qt::CaseInsensitive)
                                        ? -text.mid(3).toLongLong(&ok, 16)
                                        : text.toLongLong(&ok, 10));
    if (!ok || number < INT32_MIN || number > INT32_MAX)
        return false;
    *value = int(number);
    return true;
}

// A message is named either by its number, which must lie in 0..viscaMessageCount-1, or by its
// name through viscaMessageId; callers treat a negative result as unknown. A word that parses as a
// number is never looked up as a name.
int messageOf(const QString& name) {
    int id = -1;
    if (parseNumber(name, &id))
        return id >= 0 && id < viscaMessageCount ? id : -1;
    return viscaMessageId(name);
}

// Sets the error and returns false, so each check in parse ends with a single return.
bool fail(QString* error, const QString& text) {
    *error = text;
    return false;
}

// The bank of presets recall and store, as the window's type menu names them; -1 for none.
int bankOf(const QString& word) {
    for (int type : {Eptz, Global, Camera}) {
        // Case-insensitive, so "EPTZ" and "eptz" both match the ePTZ bank.
        if (word.compare(presetTypeName(type), Qt::CaseInsensitive) == 0)
            return type;
    }
    return -1;
}

}  // namespace

bool CliRequest::parse(const QStringList& arguments, QString* error) {
    QStringList words;
    QString presetName;
    bool presetNamed = false;
    // Options may come before, between or after the command words, and a later option overrides an
    // earlier one: the last of --port, --scan and --deep-scan sets the target.
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // An option's value is the next argument, whatever it looks like; only the end of the list
        // is refused.
        const bool hasValue = i + 1 < arguments.size();
        if (argument == QLatin1String("--port")) {
            if (!hasValue)
                return fail(error, QStringLiteral("--port needs a path"));
            target = Target::Port;
            portPath = arguments[++i];
        } else if (argument == QLatin1String("--scan")) {
            target = Target::Scan;
        } else if (argument == QLatin1String("--deep-scan")) {
            target = Target::DeepScan;
        } else if (argument == QLatin1String("--slot")) {
            // Numbered as on the window's slot buttons.
            if (!hasValue || !parseNumber(arguments[i + 1], &slot) || slot < 1 || slot > 8)
                return fail(error, QStringLiteral("--slot needs a slot number from 1 to 8"));
            // Stored from 0: --slot 3 becomes 2, while -1 stays for no --slot.
            --slot;
            ++i;
        } else if (argument == QLatin1String("--json")) {
            json = true;
        } else if (argument == QLatin1String("--verbose")) {
            verbose = true;
        } else if (argument == QLatin1String("--name")) {
            if (!hasValue)
                return fail(error, QStringLiteral("--name needs a preset name"));
            presetName = arguments[++i];
            presetNamed = true;
        } else if (argument.startsWith(QLatin1String("--"))) {
            return fail(error, QStringLiteral("unknown option %1").arg(argument));
        } else {
            words.append(argument);
        }
    }
    if (words.isEmpty())
        return fail(error, QStringLiteral("no command given"));

    // The first free word is the command; the rest are its operands.
    const QString command = words.takeFirst();
    // Worked out before the commands are told apart, so a misplaced --name is refused whatever the
    // command.
    const bool storing =
        command == QLatin1String("presets") && words.value(0) == QLatin1String("store");
    if (presetNamed && !storing)
        return fail(error, QStringLiteral("--name goes with presets store"));
    // Writes the error itself and returns false, so each caller returns its result directly; the
    // command field may already be set when it fails.
    auto arity = [&](int least, int most) {
        if (words.size() >= least && words.size() <= most)
            return true;
        *error = QStringLiteral("wrong number of arguments for %1").arg(command);
        return false;
    };
    if (command == QLatin1String("list") || command == QLatin1String("info")) {
        this->command = command == QLatin1String("list") ? Command::List : Command::Info;
        return arity(0, 0);
    }
    if (command == QLatin1String("get")) {
        if (!arity(1, 1))
            return false;
        // "all" is matched as a word before any message lookup.
        if (words[0] == QLatin1String("all")) {
            this->command = Command::GetAll;
            return true;
        }
        this->command = Command::Get;
        message = messageOf(words[0]);
        if (message < 0)
            return fail(error, QStringLiteral("unknown message %1").arg(words[0]));
        // Only messages that have an inquiry can be read back.
        if (!viscaHasInquiry(message))
            return fail(error, QStringLiteral("%1 cannot be read from the camera").arg(words[0]));
        return true;
    }
    if (command == QLatin1String("set")) {
        // The message word plus up to two values; the exact count is checked below.
        if (!arity(1, 3))
            return false;
        this->command = Command::Set;
        message = messageOf(words[0]);
        if (message < 0)
            return fail(error, QStringLiteral("unknown message %1").arg(words[0]));
        if (message == visca_temperature)
            return fail(error, QStringLiteral("%1 cannot be set").arg(words[0]));
        // A message with no values also accepts one value. With needed 0, words [name] and [name,
        // 5] both pass; with needed 1, [name] fails (0 != 1); with needed 2, [name, a, b] passes.
        const int needed = viscaValueCount(message);
        if (words.size() - 1 != needed && !(needed == 0 && words.size() == 2))
            return fail(error, QStringLiteral("%1 takes %2 value(s)").arg(words[0]).arg(needed));
        // VAL1 fills val1 and VAL2 fills val2, each checked against the range for its position
        // before the next is read.
        for (int i = 1; i < words.size(); ++i) {
            int* value = i == 1 ? &val1 : &val2;
            if (!parseNumber(words[i], value))
                return fail(error, QStringLiteral("malformed value %1").arg(words[i]));
            if (!viscaValueAccepted(message, i, *value))
                return fail(error,
                            QStringLiteral("%1 takes %2%3, not %4")
                                .arg(viscaIdentifierName(message), viscaValueRangeText(message, i),
                                     needed == 2 ? (i == 1 ? QStringLiteral(" as VAL1")
                                                           : QStringLiteral(" as VAL2"))
                                                 : QString(),
                                     words[i]));
        }
        return true;
    }
    if (command == QLatin1String("name")) {
        if (!arity(0, 1))
            return false;
        if (words.isEmpty()) {
            this->command = Command::Name;
            return true;
        }
        this->command = Command::NameSet;
        text = words[0];
        // Printable ASCII from 0x21 to 0x7E, so a space or a non-ASCII character is refused: "CAM
        // 1" fails.
        const bool printable = std::all_of(text.begin(), text.end(), [](QChar c) {
            return c.unicode() >= 0x21 && c.unicode() <= 0x7E;
        });
        // An empty argument can still arrive as the word, so emptiness is checked besides the
        // length of at most 5.
        if (text.isEmpty() || text.size() > 5 || !printable)
            return fail(error,
                        QStringLiteral("a name is 1 to 5 printable characters without spaces"));
        return true;
    }
    if (command == QLatin1String("memory")) {
        if (!arity(2, 2))
            return false;
        this->command = Command::Memory;
        const QString operation = words[0];
        if (operation == QLatin1String("set"))
            message = visca_mem_set;
        else if (operation == QLatin1String("recall"))
            message = visca_mem_recall;
        else if (operation == QLatin1String("reset"))
            message = visca_mem_reset;
        else
            return fail(error,
                        QStringLiteral("memory takes set, recall or reset, not %1").arg(operation));
        if (!parseNumber(words[1], &val1))
            return fail(error, QStringLiteral("malformed memory number %1").arg(words[1]));
        // Camera memories are numbered 0..127, as typed, with no shift.
        if (val1 < 0 || val1 > 127)
            return fail(error,
                        QStringLiteral("memory number %1 is out of range (0..127)").arg(words[1]));
        return true;
    }
    if (command == QLatin1String("presets")) {
        // value(0) gives an empty string instead of failing when presets has no operand, so that
        // case reaches the final error below.
        const QString operation = words.value(0);
        if (operation == QLatin1String("list")) {
            this->command = Command::PresetsList;
            // The operand count includes the operation word, so presets list takes nothing more.
            return arity(1, 1);
        }
        if (operation == QLatin1String("export") || operation == QLatin1String("import")) {
            this->command = operation == QLatin1String("export") ? Command::PresetsExport
                                                                 : Command::PresetsImport;
            // export or import FILE is two words; the file is kept in text.
            if (!arity(2, 2))
                return false;
            text = words[1];
            return true;
        }
        if (operation == QLatin1String("recall") || operation == QLatin1String("store")) {
            // storing, from above, picks store over recall.
            this->command = storing ? Command::PresetsStore : Command::PresetsRecall;
            // recall or store BANK N is three words.
            if (!arity(3, 3))
                return false;
            bank = bankOf(words[1]);
            if (bank < 0)
                return fail(error,
                            QStringLiteral("presets %1 takes a bank camera, global or eptz, not %2")
                                .arg(operation, words[1]));
            // Numbered as on the window's preset buttons.
            if (!parseNumber(words[2], &val1))
                return fail(error, QStringLiteral("malformed preset number %1").arg(words[2]));
            if (val1 < 1 || val1 > presetCount)
                return fail(error, QStringLiteral("preset number %1 is out of range (1..%2)")
                                       .arg(words[2])
                                       .arg(presetCount));
            // Stored from 0, as the preset functions index them.
            --val1;
            if (presetNamed && bank == Camera)
                return fail(error, QStringLiteral("camera memories have no name"));
            // A name of spaces alone is refused; a name that has other characters is kept
            // untrimmed.
            if (presetNamed && presetName.trimmed().isEmpty())
                return fail(error, QStringLiteral("a preset name needs a character"));
            // Empty when --name was not given; a recall always gets an empty text, since --name
            // with recall was refused earlier.
            text = presetName;
            return true;
        }
        return fail(error,
                    QStringLiteral("presets takes export, import, list, recall or store, not %1")
                        .arg(operation));
    }
    return fail(error, QStringLiteral("unknown command %1").arg(command));
}

// Recall and store are not listed here because they work on a camera.
bool CliRequest::presetCommand() const {
    return command == Command::PresetsExport || command == Command::PresetsImport ||
           command == Command::PresetsList;
}
