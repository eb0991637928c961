#include "packaging/completion.hpp"

#include <algorithm>
#include <sstream>
#include <string_view>
#include <vector>

namespace epr::packaging {

namespace {

// What the completion offers for one program (or "COMMAND PROGRAM").
struct ProgramWords {
    std::vector<std::string> words;  // parameters as "NAME=", options, --help
    std::string files;               // options whose value is a file name, " --exp --out "
    std::string values;              // options with another kind of value
    std::vector<std::string> names;  // the parameters' names
    std::string choices;             // " twoS=3|5|7|9 powder=original|converged "
    std::string optionChoices;       // " --baseline=none|constant|linear "
    bool fileOperands = false;       // its operands are files (convert IN OUT)
};

bool contains(const std::vector<std::string>& list, const std::string& word) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

bool isUpperCaseWord(std::string_view token) {
    return !token.empty() &&
           std::all_of(token.begin(), token.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

struct UsageToken {
    std::string text;
    bool bracketed = false;
};

// The usage lines' words after "eprsim NAME", each with whether it stands inside brackets.
std::vector<UsageToken> usageTokens(const ProgramHelp& program) {
    std::vector<UsageToken> tokens;
    int depth = 0;
    for (const std::string& line : program.usage) {
        UsageToken token;
        for (const char c : line + " ") {
            if (c == '[' || c == ']') {
                depth += c == '[' ? 1 : -1;
            } else if (c == ' ') {
                if (!token.text.empty()) {
                    tokens.push_back(token);
                }
                token = {};
            } else {
                if (token.text.empty()) {
                    token.bracketed = depth > 0;
                }
                token.text += c;
            }
        }
    }
    // "eprsim" and the program's name (a nested program's name is two words).
    const auto skipped =
        static_cast<std::size_t>(2 + std::count(program.name.begin(), program.name.end(), ' '));
    tokens.erase(tokens.begin(),
                 tokens.begin() + static_cast<std::ptrdiff_t>(std::min(skipped, tokens.size())));
    return tokens;
}

void addOption(ProgramWords& words, const std::string& name, const std::string& value) {
    if (contains(words.words, name)) {
        return;
    }
    words.words.push_back(name);
    if (value.find('|') != std::string::npos && value.find_first_of(".[") == std::string::npos) {
        words.optionChoices += name + "=" + value + " ";
    }
    if (value.find("FILE") != std::string::npos || value.ends_with(".txt") ||
        value.ends_with(".png")) {
        words.files += name + " ";
    } else if (!value.empty() && value.front() != '-' && value != "...") {
        words.values += name + " ";
    }
}

ProgramWords wordsOf(const ProgramHelp& program) {
    ProgramWords words;
    for (const auto& section : program.sections) {
        for (const HelpEntry& entry : section.entries) {
            if (!entry.isParameter) {
                addOption(words, optionName(entry), optionValue(entry));
                continue;
            }
            words.words.push_back(entry.name + "=");
            words.names.push_back(entry.name);
            if (entry.unit.find('|') != std::string::npos &&
                entry.unit.find(' ') == std::string::npos) {
                words.choices += entry.name + "=" + entry.unit + " ";
            }
        }
    }
    // Options named only in the usage lines ("[--range NAME=LOW:HIGH ...]"), and operands.
    const std::vector<UsageToken> tokens = usageTokens(program);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string& text = tokens[i].text;
        const bool afterOption = i > 0 && tokens[i - 1].text.starts_with("--");
        if (text.starts_with("--") && text != "--help") {
            addOption(words, text, i + 1 < tokens.size() ? tokens[i + 1].text : std::string());
        } else if (!tokens[i].bracketed && !afterOption && isUpperCaseWord(text) &&
                   text != "PROGRAM") {
            words.fileOperands = true;
        }
    }
    words.words.emplace_back("--help");
    return words;
}

std::string joined(const std::vector<std::string>& list) {
    std::string text;
    for (const std::string& word : list) {
        text += (text.empty() ? "" : " ") + word;
    }
    return text;
}

void writeCase(std::ostream& out, const ProgramHelp& program) {
    const ProgramWords words = wordsOf(program);
    out << "        \"" << program.name << "\")\n"
        << "            words=(" << joined(words.words) << ")\n";
    // The parameters' names are offered only after the options that take them.
    if (contains(words.words, "--vary")) {
        out << "            names=(" << joined(words.names) << ")\n";
    }
    out << "            files=\" " << words.files << "\"\n"
        << "            values=\" " << words.values << "\"\n"
        << "            choices=\" " << words.choices << "\"\n"
        << "            optionChoices=\" " << words.optionChoices << "\"\n"
        << "            operands=" << (words.fileOperands ? "files" : "") << " ;;\n";
}

// The script around the table of programs; @PROGRAMS@, @COMMANDS@ and @CASES@ are filled in.
constexpr std::string_view kScript = R"(# bash completion for eprsim, made from the programs' help.

# _eprsim_offer CANDIDATE...: those that begin with the word typed, each cut where readline
# replaces the word: after its last word-break character (such as '=' in NAME=VALUE).
_eprsim_offer()
{
    local word=$_eprsim_word candidate start=0 i
    for ((i = ${#word} - 1; i >= 0; i--)); do
        if [[ $COMP_WORDBREAKS == *"${word:i:1}"* ]]; then
            start=$((i + 1))
            break
        fi
    done
    for candidate; do
        if [[ $candidate == "$word"* ]]; then
            COMPREPLY+=("${candidate:start}")
        fi
    done
}

_eprsim_files()
{
    local -a found
    mapfile -t found < <(compgen -f -- "$_eprsim_word")
    _eprsim_offer "${found[@]}"
}

# _eprsim_choices TABLE NAME PREFIX: the values TABLE (" NAME=A|B|C ... ") gives NAME, each
# after PREFIX.
_eprsim_choices()
{
    [[ $1 == *" $2="* ]] || return
    local list=${1#* "$2"=} value
    local -a offered=()
    list=${list%% *}
    for value in ${list//|/ }; do
        offered+=("$3$value")
    done
    _eprsim_offer "${offered[@]}"
}

_eprsim()
{
    COMPREPLY=()
    # The words as the line holds them, split at blanks only (bash also splits at '=' and ':').
    local line=${COMP_LINE:0:COMP_POINT}
    local -a typed
    read -r -a typed <<< "$line"
    if [[ -z $line || $line == *[[:space:]] ]]; then
        typed+=("")
    fi
    local count=${#typed[@]}
    local _eprsim_word=${typed[count - 1]} option=""
    if [ "$count" -ge 2 ]; then
        option=${typed[count - 2]}
    fi
    if [ "$count" -le 2 ]; then
        _eprsim_offer @PROGRAMS@ --help
        return
    fi
    local key=${typed[1]} files values choices optionChoices operands name
    local -a words names
@COMMANDS@    case $key in
@CASES@        *) return ;;
    esac
    if [[ $files == *" $option "* ]]; then
        _eprsim_files
        return
    fi
    case $option in
        --vary)
            local listed=""
            if [[ $_eprsim_word == *,* ]]; then
                listed=${_eprsim_word%,*},
            fi
            _eprsim_offer "${names[@]/#/$listed}"
            compopt -o nospace 2> /dev/null
            return ;;
        --tie)
            if [[ $_eprsim_word == *=* ]]; then
                _eprsim_offer "${names[@]/#/${_eprsim_word%%=*}=}"
            else
                _eprsim_offer "${names[@]/%/=}"
                compopt -o nospace 2> /dev/null
            fi
            return ;;
        --range)
            if [[ $_eprsim_word != *=* ]]; then
                _eprsim_offer "${names[@]/%/=}"
                compopt -o nospace 2> /dev/null
            fi
            return ;;
    esac
    if [[ $optionChoices == *" $option="* ]]; then
        _eprsim_choices "$optionChoices" "$option" ""
        return
    fi
    if [[ $values == *" $option "* ]]; then
        return
    fi
    if [[ $_eprsim_word == *=* ]]; then
        name=${_eprsim_word%%=*}
        _eprsim_choices "$choices" "$name" "$name="
        return
    fi
    if [[ $operands == files && $_eprsim_word != -* ]]; then
        _eprsim_files
        return
    fi
    _eprsim_offer "${words[@]}"
    if [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]]; then
        compopt -o nospace 2> /dev/null
    fi
}
complete -F _eprsim eprsim
)";

void replace(std::string& text, std::string_view mark, const std::string& by) {
    text.replace(text.find(mark), mark.size(), by);
}

}  // namespace

void writeCompletion(std::ostream& out, std::span<const ProgramHelp> programs,
                     std::span<const ProgramHelp> nested,
                     std::span<const ProgramCommand> commands) {
    std::string script(kScript);
    std::vector<std::string> names;
    for (const ProgramHelp& program : programs) {
        names.push_back(program.name);
    }
    std::string commandText;
    for (const ProgramCommand& command : commands) {
        commandText += "    if [ \"$key\" = " + command.name +
                       " ]; then\n"
                       "        if [ \"$count\" -eq 3 ]; then\n"
                       "            _eprsim_offer " +
                       joined(command.programs) +
                       " --help\n"
                       "            return\n"
                       "        fi\n"
                       "        key=\"$key ${typed[2]}\"\n"
                       "    fi\n";
    }
    std::ostringstream cases;
    for (const ProgramHelp& program : programs) {
        writeCase(cases, program);
    }
    for (const ProgramHelp& program : nested) {
        writeCase(cases, program);
    }
    replace(script, "@PROGRAMS@", joined(names));
    replace(script, "@COMMANDS@", commandText);
    replace(script, "@CASES@", cases.str());
    out << script;
}

}  // namespace epr::packaging
