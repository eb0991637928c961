// Writes the suite's documents that come from the programs' own help, so that they cannot
// drift from `eprsim PROGRAM --help`:
//   suite_documents manual [FILE]                 the manual page of eprsim
//   suite_documents program-manual NAME [FILE]    the manual page of the desktop program NAME
//   suite_documents desktop NAME [FILE]           the desktop entry of the desktop program NAME
//   suite_documents metainfo NAME [FILE]          the AppStream metadata of the program NAME
//   suite_documents completion [FILE]             the bash completion of eprsim
// written to FILE, or to the standard output.

#include <fstream>
#include <iostream>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "eprsim/program_identity.hpp"
#include "eprsim/program_list.hpp"
#include "eprsim/programs.hpp"
#include "packaging/completion.hpp"
#include "packaging/help_document.hpp"
#include "packaging/troff.hpp"

namespace {

using epr::packaging::HelpEntry;
using epr::packaging::ProgramHelp;
using epr::packaging::troffText;

constexpr std::string_view kSuiteVersion = "1.0";
constexpr std::string_view kManualTitle = "bio-EPR suite";
constexpr std::string_view kReleaseDate = "2026-12-20";
// The suite has no domain of its own: its AppStream ids sit under the placeholder domain.
constexpr std::string_view kComponentIdPrefix = "org.example.eprsuite.";

std::vector<ProgramHelp> allHelp() {
    std::vector<ProgramHelp> help;
    for (const auto* program : epr::batch::allPrograms()) {
        help.push_back(epr::packaging::readProgramHelp(*program));
    }
    return help;
}

// The help a command gives for each program it takes (eprsim fit PROGRAM --help).
std::vector<ProgramHelp> nestedHelp() {
    std::vector<std::string_view> names;
    for (const auto* program : epr::batch::allPrograms()) {
        names.push_back(program->name);
    }
    std::vector<ProgramHelp> help;
    for (const auto* program : epr::batch::allPrograms()) {
        if (program->readsItsOwnHelp) {
            for (ProgramHelp& nested : epr::packaging::readNestedHelp(*program, names)) {
                help.push_back(std::move(nested));
            }
        }
    }
    return help;
}

std::string displayName(std::string_view name) {
    std::string shown(name);
    if (!shown.empty() && shown.front() >= 'a' && shown.front() <= 'z') {
        shown.front() = static_cast<char>(shown.front() - 'a' + 'A');
    }
    return shown;
}

std::string upperCase(std::string_view name) {
    std::string shown(name);
    for (char& c : shown) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return shown;
}

// "--exp FILE" as a bold option and an italic value.
std::string optionTroff(const HelpEntry& option) {
    const std::string value = epr::packaging::optionValue(option);
    // Every dash of an option's name is a minus sign.
    std::string name;
    for (const char c : epr::packaging::optionName(option)) {
        name += c == '-' ? std::string("\\-") : std::string(1, c);
    }
    std::string text = "\\fB" + name + "\\fR";
    if (!value.empty()) {
        text += " \\fI" + troffText(value) + "\\fR";
    }
    return text;
}

// A command line as typed: every dash a minus sign, a backslash escaped.
std::string commandTroff(std::string_view command) {
    std::string text;
    for (const char c : command) {
        text += c == '-' ? std::string("\\-") : c == '\\' ? std::string("\\e") : std::string(1, c);
    }
    return text;
}

std::string parameterTroff(const HelpEntry& parameter) {
    std::string text =
        "\\fB" + troffText(parameter.name) + "\\fR=\\fI" + troffText(parameter.value) + "\\fR";
    if (!parameter.unit.empty()) {
        text += " (" + troffText(parameter.unit) + ")";
    }
    return text;
}

void writeHeader(std::ostream& out, std::string_view name) {
    out << ".TH " << upperCase(name) << " 1 \"\" \"" << kManualTitle << " " << kSuiteVersion
        << "\" \"User Commands\"\n";
}

void writeProgramSection(std::ostream& out, const ProgramHelp& help) {
    out << ".SS " << help.name << "\n.nf\n";
    for (const std::string& line : help.usage) {
        out << troffText(line) << "\n";
    }
    out << ".fi\n.PP\n";
    for (const std::string& line : help.description) {
        out << troffText(line) << "\n";
    }
    for (const auto& section : help.sections) {
        out << ".PP\n" << troffText(section.title) << ":\n";
        for (const HelpEntry& entry : section.entries) {
            out << ".TP\n"
                << (entry.isParameter ? parameterTroff(entry) : optionTroff(entry)) << "\n"
                << troffText(entry.meaning) << "\n";
        }
    }
}

void writeManual(std::ostream& out) {
    const std::vector<ProgramHelp> help = allHelp();
    writeHeader(out, "eprsim");
    out << ".SH NAME\neprsim \\- run the programs of the bio-EPR suite without a window\n"
           ".SH SYNOPSIS\n"
           ".B eprsim\n.I PROGRAM\n.RI [ NAME = VALUE \" ...] [\" options ]\n.br\n"
           ".B eprsim\n.I PROGRAM\n.B \\-\\-help\n.br\n.B eprsim \\-\\-help\n"
           ".SH DESCRIPTION\n"
           ".B eprsim\n"
           "runs any of the eight programs of the suite for continuous-wave EPR spectroscopy as "
           "its window would run, without showing it.\n"
           "Each\n.IR NAME = VALUE\n"
           "sets a parameter as if VALUE were typed into its field; then the program's command is "
           "pressed and the options store its spectra, draw its plot or its whole window, or list "
           "its fields.\n"
           "An unknown name, a value that is not a number and a value the program refuses end "
           "the command with a one-line message.\n"
           "An existing output file is never replaced unless\n.B \\-\\-force\nis given.\n"
           ".PP\n"
           "Spectrum files are plain text, one value per line.\n"
           "Pictures are drawn offscreen as PNG files.\n"
           ".SH PROGRAMS\n";
    for (const ProgramHelp& program : help) {
        out << ".TP\n.B " << program.name << "\n" << troffText(program.summary) << "\n";
    }
    out << ".PP\nThe parameters of each program are listed with the value its window starts with "
           "and their unit, then its options.\n";
    for (const ProgramHelp& program : help) {
        writeProgramSection(out, program);
    }
    for (const ProgramHelp& program : nestedHelp()) {
        writeProgramSection(out, program);
    }
    out << ".SH EXIT STATUS\n"
           ".TP\n.B 0\nthe run succeeded, or the help was shown\n"
           ".TP\n.B 2\na bad argument: an unknown program, parameter or option, a refused value, a "
           "file that cannot be read, an output file that exists without \\fB\\-\\-force\\fR, or a "
           "picture that cannot be drawn\n"
           ".SH EXAMPLES\n.nf\n";
    for (const auto& program : epr::programs::kProgramIdentities) {
        if (!program.example.empty()) {
            out << "eprsim " << program.name << " " << commandTroff(program.example) << "\n";
        }
    }
    out << ".fi\n"
           ".SH SEE ALSO\n"
           "The desktop programs have manual pages of their own, named like them, such as\n"
           ".BR "
        << epr::programs::kProgramIdentities.front().name << " (1).\n";
}

const ProgramHelp* findHelp(const std::vector<ProgramHelp>& help, std::string_view name) {
    for (const ProgramHelp& program : help) {
        if (program.name == name) {
            return &program;
        }
    }
    return nullptr;
}

void writeProgramManual(std::ostream& out, const ProgramHelp& program) {
    writeHeader(out, program.name);
    out << ".SH NAME\n"
        << program.name << " \\- " << troffText(program.summary) << "\n"
        << ".SH SYNOPSIS\n.B " << program.name << "\n.RI [ FILE ]\n"
        << ".SH DESCRIPTION\n.B " << displayName(program.name) << "\n"
        << "opens its main window with the parameter dialog across the top of the screen.\n"
           "A measured spectrum named as\n.I FILE\n"
           "is loaded through the dialog's load button (\"Get Exp File\"; in Fallowmere the "
           "master file, in Hobbelin \"Get A spectrum\"), as if it had been chosen in that "
           "button's file dialog; a file the "
           "program cannot read gets the program's usual error tone.\n"
        << ".PP\nThe same program runs without a window, with its parameters given by name, as\n"
        << ".BR \"eprsim " << program.name << "\" ;\n"
        << "see\n.BR eprsim (1).\n"
        << ".SH EXIT STATUS\n0 in every case.\n"
        << ".SH SEE ALSO\n.BR eprsim (1)\n";
}

void writeDesktopEntry(std::ostream& out, const ProgramHelp& program) {
    std::string comment = program.summary;
    if (!comment.empty() && comment.front() >= 'a' && comment.front() <= 'z') {
        comment.front() = static_cast<char>(comment.front() - 'a' + 'A');
    }
    out << "[Desktop Entry]\n"
           "Type=Application\n"
           "Version=1.4\n"
           "Name="
        << displayName(program.name) << "\nGenericName=EPR spectroscopy\nComment=" << comment
        << "\nExec=" << program.name << " %f\nIcon=" << program.name
        << "\nTerminal=false\n"
           "Categories=Science;Chemistry;\n"
           "Keywords=EPR;ESR;spectrum;spectroscopy;simulation;\n";
}

std::string xmlText(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The description is the help's own, the lines joined into one paragraph.
void writeMetainfo(std::ostream& out, const ProgramHelp& program) {
    std::string description;
    for (const std::string& line : program.description) {
        description += (description.empty() ? "" : " ") + line;
    }
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<component type=\"desktop-application\">\n"
           "  <id>"
        << kComponentIdPrefix << program.name
        << "</id>\n"
           "  <metadata_license>MIT</metadata_license>\n"
           "  <project_license>MIT</project_license>\n"
           "  <name>"
        << displayName(program.name) << "</name>\n  <summary>" << xmlText(program.summary)
        << "</summary>\n  <description>\n    <p>" << xmlText(description)
        << "</p>\n    <p>One of the eight programs of the bio-EPR suite for continuous-wave EPR "
           "spectroscopy; the batch command eprsim runs it without a window.</p>\n"
           "  </description>\n  <launchable type=\"desktop-id\">"
        << program.name
        << ".desktop</launchable>\n"
           "  <categories>\n    <category>Science</category>\n"
           "    <category>Chemistry</category>\n"
           "  </categories>\n"
           "  <content_rating type=\"oars-1.1\"/>\n"
           "  <developer_name>bio-EPR suite developers</developer_name>\n"
           "  <provides>\n    <binary>"
        << program.name
        << "</binary>\n  </provides>\n"
           "  <releases>\n    <release version=\""
        << kSuiteVersion << "\" date=\"" << kReleaseDate
        << "\"/>\n  </releases>\n"
           "</component>\n";
}

void writeCompletion(std::ostream& out) {
    std::vector<epr::packaging::ProgramCommand> commands;
    const std::vector<ProgramHelp> nested = nestedHelp();
    for (const auto* command : epr::batch::allPrograms()) {
        if (!command->readsItsOwnHelp) {
            continue;
        }
        epr::packaging::ProgramCommand taking{std::string(command->name), {}};
        const std::string prefix = taking.name + " ";
        for (const ProgramHelp& program : nested) {
            if (program.name.starts_with(prefix)) {
                taking.programs.push_back(program.name.substr(prefix.size()));
            }
        }
        commands.push_back(std::move(taking));
    }
    epr::packaging::writeCompletion(out, allHelp(), nested, commands);
}

int usage() {
    std::cerr << "usage: suite_documents manual | completion | program-manual NAME | desktop "
                 "NAME | metainfo NAME, then an output FILE\n";
    return 2;
}

// The document named by the arguments; false for arguments that name none.
bool writeDocument(std::ostream& out, std::span<const std::string_view> arguments) {
    if (arguments.size() == 1 && arguments[0] == "manual") {
        writeManual(out);
        return true;
    }
    if (arguments.size() == 1 && arguments[0] == "completion") {
        writeCompletion(out);
        return true;
    }
    if (arguments.size() != 2) {
        return false;
    }
    const std::vector<ProgramHelp> help = allHelp();
    const ProgramHelp* program = findHelp(help, arguments[1]);
    if (program == nullptr) {
        return false;
    }
    if (arguments[0] == "program-manual") {
        writeProgramManual(out, *program);
    } else if (arguments[0] == "desktop") {
        writeDesktopEntry(out, *program);
    } else if (arguments[0] == "metainfo") {
        writeMetainfo(out, *program);
    } else {
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const bool toFile =
        !arguments.empty() &&
        (arguments.size() == 3 ||
         (arguments.size() == 2 && (arguments[0] == "manual" || arguments[0] == "completion")));
    if (!toFile) {
        return writeDocument(std::cout, arguments) ? 0 : usage();
    }
    const std::string file(arguments.back());
    arguments.pop_back();
    std::ostringstream text;
    if (!writeDocument(text, arguments)) {
        return usage();
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text.str();
    if (!out) {
        std::cerr << "suite_documents: cannot write " << file << "\n";
        return 1;
    }
    return 0;
}
