/*
 * Turns a CompletionTable into a completion script for bash, zsh or fish, and maps the
 * placeholders shown in the help to Fill kinds. The bash and zsh generators share FillWord,
 * LinesOf and CommandCases: they emit one shell `case` arm per command, which sets the variables
 * options, values, arguments and repeats, and the script's own helpers read those variables at
 * completion time. Fish gets a flat list of `complete` lines instead. Investment names are never
 * written into any script; each script runs `kestra completion names` whenever a name is to be
 * offered. Summaries are cut with Short and quoted with SingleQuoted or FishQuoted.
 */
#include "batch/completion_scripts.h"

#include <algorithm>
#include <sstream>

namespace kestra::batch {

namespace {

using Kind = Fill::Kind;

// Only non-empty lower-case letters, digits, '-' and '_' count as a word, so an upper-case
// placeholder inside a choice is dropped. For example, "price|shares|N" keeps price and shares.
bool IsWord(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

// A summary cut to its first clause, short enough for a menu of completions.
std::string Short(std::string_view summary) {
  constexpr size_t kWidest = 60;
  size_t end = summary.size();
  // find returns npos for a stop that is absent, which min ignores, so end lands at the earliest
  // stop. For example, "Write the export to FILE, overwriting it (default: standard output)" is
  // cut at " (".
  for (std::string_view stop : {". ", "; ", ": ", " ("}) {
    end = std::min(end, summary.find(stop));
  }
  std::string text(summary.substr(0, end));
  // A clause longer than 60 characters is cut back to the last space at or before index 60, so no
  // word is split, and "..." marks the cut.
  if (text.size() > kWidest) {
    text.erase(text.rfind(' ', kWidest));
    text += "...";
  }
  return text;
}

// Text inside single quotes, for bash and zsh.
std::string SingleQuoted(std::string_view text) {
  // Each ' becomes '\'', which closes the quote, adds an escaped quote and reopens, so it's gives
  // 'it'\''s'.
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Text inside single quotes, for fish (which escapes with a backslash).
std::string FishQuoted(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "'";
}

// The separator goes only between words; an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& words, std::string_view between) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : std::string(between)) + word;
  return text;
}

// A fill as the bash and zsh scripts name it: names, names=, =names, files, text, or the words
// with commas.
std::string FillWord(const Fill& fill) {
  // These words are exactly the patterns that _kestra_fill matches in the bash and zsh scripts.
  // "text" matches none of them, yet it is not empty, so a text-valued option still stops the
  // script from offering options or arguments in its place. Words are joined with commas, so {csv,
  // json} gives "words:csv,json", which bash splits through IFS and zsh through (s:,:).
  switch (fill.kind) {
    case Kind::kNames:
      return "names";
    case Kind::kNamesThenEquals:
      return "names=";
    case Kind::kNamesAfterEquals:
      return "=names";
    case Kind::kFiles:
      return "files";
    case Kind::kWords:
      return "words:" + Joined(fill.words, ",");
    case Kind::kText:
      break;
  }
  return "text";
}

// The candidates for the word right after kestra in bash: the command words first, then every flag
// of the top-level options.
std::vector<std::string> FirstWords(const CompletionTable& table) {
  std::vector<std::string> words;
  for (const CompletedCommand& command : table.commands) words.push_back(command.word);
  for (const CompletedOption& option : table.options) {
    words.insert(words.end(), option.flags.begin(), option.flags.end());
  }
  return words;
}

// Each command's line of the scripts' table: its options, the values its options take (option
// and fill), its arguments' fills and whether the last repeats.
struct CommandLines {
  std::string options;
  // Pairs of the form "flag:fill", such as "--out:files --format:words:csv,json". The scripts
  // split each pair at its first ':' only (${pair%%:*} and ${pair#*:}), so a fill that itself
  // holds ':' survives.
  std::string values;
  std::string arguments;
};

// Every flag of an option that takes a value gets its own pair, so -o and --out both lead to the
// same fill. An option without a value appears only in options.
CommandLines LinesOf(const CompletedCommand& command) {
  std::vector<std::string> options, values, arguments;
  for (const CompletedOption& option : command.options) {
    options.insert(options.end(), option.flags.begin(), option.flags.end());
    if (!option.value) continue;
    for (const std::string& flag : option.flags)
      values.push_back(flag + ":" + FillWord(*option.value));
  }
  // Text arguments still take their slot as "text", so the script's count of arguments indexes the
  // right fill for the arguments after them.
  for (const Fill& fill : command.arguments) arguments.push_back(FillWord(fill));
  return {Joined(options, " "), Joined(values, " "), Joined(arguments, " ")};
}

// The part of the bash and zsh scripts that sets, for the command in `command`, its options,
// values, arguments and repeats.
std::string CommandCases(const CompletionTable& table, std::string_view indent) {
  std::ostringstream out;
  for (const CompletedCommand& command : table.commands) {
    const CommandLines lines = LinesOf(command);
    // Each arm sets plain shell variables, one assignment per line, and ends with repeats set to 1
    // or 0 so that the scripts can test it arithmetically.
    out << indent << command.word << ")\n"
        << indent << "  options=" << SingleQuoted(lines.options) << "\n"
        << indent << "  values=" << SingleQuoted(lines.values) << "\n"
        << indent << "  arguments=" << SingleQuoted(lines.arguments)
        << " repeats=" << (command.lastRepeats ? 1 : 0) << " ;;\n";
  }
  return out.str();
}

// The bash script's helpers: the investments' names, a fill's words, an option's fill.
constexpr const char* kBashHelpers =
    "# bash completion for kestra, made by: kestra completion bash\n"
    "\n"
    "# The investments of kestra.dat in the current directory whose names begin with $1 (in\n"
    "# either case), each followed by $2.\n"
    "_kestra_names() {\n"
    "  local name\n"
    "  while IFS= read -r name; do\n"
    "    [[ ${name,,} == \"${1,,}\"* ]] || continue\n"
    "    printf -v name %q \"$name\"  # quoted as the command line needs it\n"
    "    COMPREPLY+=(\"$name$2\")\n"
    "  done < <(command kestra completion names 2>/dev/null)\n"
    "}\n"
    "\n"
    "_kestra_fill() {  # fill, word, part of a NAME=P or SYMBOL=NAME value (0 before '=')\n"
    "  local IFS=$'\\n'\n"
    "  case $1 in\n"
    "    files) compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -f -- \"$2\")) ;;\n"
    "    names) _kestra_names \"$2\" ;;\n"
    "    names=) ((\"$3\" == 0)) && { compopt -o nospace 2>/dev/null; _kestra_names \"$2\" =; "
    "} ;;\n"
    "    =names) ((\"$3\" == 1)) && _kestra_names \"$2\" ;;\n"
    "    words:*) IFS=$'\\n,'; COMPREPLY=($(compgen -W \"${1#words:}\" -- \"$2\")) ;;\n"
    "  esac\n"
    "}\n"
    "\n"
    "_kestra_value() {  # the fill of the option $1's value, from the caller's values\n"
    "  local pair\n"
    "  for pair in $values; do\n"
    "    [[ ${pair%%:*} == \"$1\" ]] && { echo \"${pair#*:}\"; return; }\n"
    "  done\n"
    "}\n"
    "\n";

// The generated _kestra offers FirstWords when COMP_CWORD is 1. Otherwise the case on
// COMP_WORDS[1] loads that command's table, and an unknown command offers nothing. A value's fill
// is looked up from the option before it; failing that, a word starting with '-' gets the
// command's options; failing that, the word's argument position picks its fill. For example, with
// arguments='names' and repeats=1, the third argument counts n=2, which is clamped to 0, so names
// are offered.
std::string BashScript(const CompletionTable& table) {
  std::ostringstream out;
  // Because bash splits at '=', `--out=F` arrives as --out, = and F: two words back is the option,
  // with part 0. `--x A=B` arrives as --x, A, = and B: the option is three words back, with part 1
  // for the piece after '='. names= offers names only at part 0, adding '=' with nospace; =names
  // offers them only at part 1.
  out << kBashHelpers
      << "_kestra() {\n"
         "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
         "  local options values arguments repeats option= part=0 fill= i w n=0\n"
         "  COMPREPLY=()\n"
         "  if ((COMP_CWORD == 1)); then\n"
         "    COMPREPLY=($(compgen -W "
      << SingleQuoted(Joined(FirstWords(table), " "))
      << " -- \"$cur\"))\n"
         "    return 0\n"
         "  fi\n"
         "  case ${COMP_WORDS[1]} in\n"
      << CommandCases(table, "    ")
      << "    *) return 0 ;;\n"
         "  esac\n"
         "  # bash splits NAME=P into NAME, = and P.\n"
         "  if [[ $prev == = ]]; then\n"
         "    option=${COMP_WORDS[COMP_CWORD-2]}\n"
         "    fill=$(_kestra_value \"$option\")\n"
         "    if [[ -z $fill ]] && ((COMP_CWORD > 3)); then\n"
         "      option=${COMP_WORDS[COMP_CWORD-3]} part=1\n"
         "      fill=$(_kestra_value \"$option\")\n"
         "    fi\n"
         "  else\n"
         "    fill=$(_kestra_value \"$prev\")\n"
         "  fi\n"
         "  if [[ -n $fill ]]; then _kestra_fill \"$fill\" \"$cur\" \"$part\"; return 0; fi\n"
         "  if [[ $cur == -* ]]; then\n"
         "    COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
         "    return 0\n"
         "  fi\n"
         "  # Which argument the word is: options and their values are passed over.\n"
         "  i=2\n"
         "  while ((i < COMP_CWORD)); do\n"
         "    w=${COMP_WORDS[i]}\n"
         "    ((i++))\n"
         "    if [[ ${COMP_WORDS[i]} == = ]]; then ((i += 2)); continue; fi\n"
         "    if [[ $w == -* ]]; then\n"
         "      [[ -n $(_kestra_value \"$w\") ]] && ((i++))\n"
         "      while [[ ${COMP_WORDS[i]} == = ]]; do ((i += 2)); done\n"
         "    else\n"
         "      ((n++))\n"
         "    fi\n"
         "  done\n"
         "  local fills=($arguments)\n"
         "  ((n >= ${#fills[@]} && repeats)) && n=$((${#fills[@]} - 1))\n"
         "  ((n < ${#fills[@]})) && _kestra_fill \"${fills[n]}\" \"$cur\" 0\n"
         "  return 0\n"
         "}\n"
         "\n"
         "complete -F _kestra kestra\n";
  return out.str();
}

// zsh: the commands and options with their summaries, the same table as bash.
std::string Described(const std::vector<std::pair<std::string, std::string>>& items) {
  // Each item becomes a quoted 'word:summary' on its own line for _describe, which shows the text
  // after the colon beside the word.
  std::string text;
  for (const auto& [word, summary] : items) {
    text += "\n    " + SingleQuoted(word + ":" + Short(summary));
  }
  return text;
}

// Unlike bash, zsh keeps `--opt=value` as one word, so the script strips everything through '='
// from PREFIX with compset and then completes the rest. When counting arguments, it skips the next
// word only for a value-taking option written without '='. $words and $fills are 1-based, so the
// command is $words[2], counting starts at 3 and the fill is $fills[n+1].
std::string ZshScript(const CompletionTable& table) {
  std::vector<std::pair<std::string, std::string>> commands;
  for (const CompletedCommand& command : table.commands) {
    commands.emplace_back(command.word, command.summary);
  }
  // Top-level flags join the command words in the list for the second word, each with its option's
  // summary.
  for (const CompletedOption& option : table.options) {
    for (const std::string& flag : option.flags) commands.emplace_back(flag, option.summary);
  }
  std::ostringstream out;
  // The script's last line calls _kestra directly when it runs as the autoloaded _kestra function,
  // and otherwise registers it with compdef, so the script works both from fpath and when sourced.
  out << "#compdef kestra\n"
         "# zsh completion for kestra, made by: kestra completion zsh\n"
         "\n"
         "_kestra_names() {  # the investments of kestra.dat here; $@ goes to compadd\n"
         "  local -a names\n"
         "  names=(${(f)\"$(command kestra completion names 2>/dev/null)\"})\n"
         "  compadd -M 'm:{a-zA-Z}={A-Za-z}' \"$@\" -a names\n"
         "}\n"
         "\n"
         "_kestra_fill() {  # a fill for the word being completed\n"
         "  case $1 in\n"
         "    files) _files ;;\n"
         "    names) _kestra_names ;;\n"
         "    'names=') [[ $PREFIX != *=* ]] && _kestra_names -S = ;;\n"
         "    '=names') compset -P '*=' && _kestra_names ;;\n"
         "    words:*) compadd -- ${(s:,:)${1#words:}} ;;\n"
         "  esac\n"
         "}\n"
         "\n"
         "_kestra_value() {  # the fill of the option $1's value, from the caller's values\n"
         "  local pair\n"
         "  for pair in ${=values}; do\n"
         "    [[ ${pair%%:*} == $1 ]] && { print -r -- ${pair#*:}; return; }\n"
         "  done\n"
         "}\n"
         "\n"
         "_kestra() {\n"
         "  local options values arguments repeats fill= w i n=0\n"
         "  local -a first fills\n"
         "  if ((CURRENT == 2)); then\n"
         "    first=("
      << Described(commands)
      << ")\n"
         "    _describe -t commands 'kestra command' first\n"
         "    return\n"
         "  fi\n"
         "  case $words[2] in\n"
      << CommandCases(table, "    ")
      << "    *) return 1 ;;\n"
         "  esac\n"
         "  if [[ $PREFIX == -*=* ]]; then\n"
         "    fill=$(_kestra_value ${PREFIX%%=*})\n"
         "    compset -P '*='\n"
         "  else\n"
         "    fill=$(_kestra_value $words[CURRENT-1])\n"
         "  fi\n"
         "  if [[ -n $fill ]]; then _kestra_fill $fill; return; fi\n"
         "  if [[ $PREFIX == -* ]]; then compadd -- ${=options}; return; fi\n"
         "  i=3\n"
         "  while ((i < CURRENT)); do\n"
         "    w=$words[i]\n"
         "    ((i++))\n"
         "    if [[ $w == -* ]]; then\n"
         "      [[ $w != *=* && -n $(_kestra_value $w) ]] && ((i++))\n"
         "    else\n"
         "      ((n++))\n"
         "    fi\n"
         "  done\n"
         "  fills=(${=arguments})\n"
         "  ((n >= $#fills && repeats)) && n=$(($#fills - 1))\n"
         "  ((n < $#fills)) && _kestra_fill $fills[n+1]\n"
         "}\n"
         "\n"
         "if [[ $funcstack[1] == _kestra ]]; then _kestra \"$@\"; else compdef _kestra kestra; "
         "fi\n";
  return out.str();
}

// fish: a complete line per command, option and argument.
std::string FishFill(const Fill& fill) {
  // Fragments for fish's `complete`: names come from a command substitution run at completion
  // time, with '=' appended for names=. -F offers files, and words are one quoted, space-separated
  // list. kText adds nothing.
  switch (fill.kind) {
    case Kind::kNames:
      return " -a '(__kestra_names)'";
    case Kind::kNamesThenEquals:
      return " -a '(__kestra_names =)'";
    case Kind::kNamesAfterEquals:
      return " -a '(__kestra_after_equals)'";
    case Kind::kFiles:
      return " -F";
    case Kind::kWords:
      return " -a " + FishQuoted(Joined(fill.words, " "));
    case Kind::kText:
      break;
  }
  return "";
}

// "--out" becomes " -l out" and "-h" becomes " -s h"; the leading dashes are removed by counting
// them.
std::string FishFlags(const CompletedOption& option) {
  std::string text;
  for (const std::string& flag : option.flags) {
    text += flag.starts_with("--") ? " -l " + flag.substr(2) : " -s " + flag.substr(1);
  }
  return text;
}

// `complete -c kestra -f` turns off fish's default file completion, so only the listed candidates
// appear. Top-level lines apply while no command has been typed, through __fish_use_subcommand,
// and each command's lines apply once its word has been seen.
std::string FishScript(const CompletionTable& table) {
  std::ostringstream out;
  out << "# fish completion for kestra, made by: kestra completion fish\n"
         "\n"
         "# The investments of kestra.dat in the current directory, each followed by $argv.\n"
         "function __kestra_names\n"
         "    for name in (command kestra completion names 2>/dev/null)\n"
         "        echo \"$name$argv[1]\"\n"
         "    end\n"
         "end\n"
         "\n"
         "# SYMBOL=NAME: the names after what the token holds up to its '='.\n"
         "function __kestra_after_equals\n"
         "    set -l token (commandline -ct)\n"
         "    string match -q '*=*' -- $token; or return\n"
         "    __kestra_names | string replace -r '^' (string replace -r '=.*' '=' -- $token)\n"
         "end\n"
         "\n"
         "complete -c kestra -f\n";
  for (const CompletedOption& option : table.options) {
    out << "complete -c kestra -n __fish_use_subcommand" << FishFlags(option) << " -d "
        << FishQuoted(Short(option.summary)) << "\n";
  }
  for (const CompletedCommand& command : table.commands) {
    out << "complete -c kestra -n __fish_use_subcommand -a " << command.word << " -d "
        << FishQuoted(Short(command.summary)) << "\n";
    const std::string when = " -n '__fish_seen_subcommand_from " + command.word + "'";
    for (const CompletedOption& option : command.options) {
      out << "complete -c kestra" << when << FishFlags(option);
      // -r marks an option that needs a value but still lets FishFill's -F offer files; -x also
      // needs a value but turns files off.
      if (option.value) out << (option.value->kind == Kind::kFiles ? " -r" : " -x");
      if (option.value) out << FishFill(*option.value);
      out << " -d " << FishQuoted(Short(option.summary)) << "\n";
    }
    for (const Fill& fill : command.arguments) {
      // Fish lines carry no argument position, so each remaining argument fill of a command is
      // offered wherever that command's arguments are completed; text arguments would offer
      // nothing and are skipped.
      if (fill.kind == Kind::kText) continue;
      out << "complete -c kestra" << when << FishFill(fill) << "\n";
    }
  }
  return out.str();
}

}  // namespace

// "NAME=P" is matched exactly before the "=NAME" suffix test, so SYMBOL=NAME and similar
// placeholders become kNamesAfterEquals. A placeholder that matches nothing and holds no '|', the
// empty one included, gives the default kText.
Fill FillOf(std::string_view placeholder) {
  if (placeholder == "NAME") return {Kind::kNames, {}};
  if (placeholder == "NAME=P") return {Kind::kNamesThenEquals, {}};
  if (placeholder.ends_with("=NAME")) return {Kind::kNamesAfterEquals, {}};
  for (std::string_view file : {"FILE", "SOURCE", "RULES", "OUT.png"}) {
    if (placeholder == file) return {Kind::kFiles, {}};
  }
  if (placeholder.find('|') == std::string_view::npos) return {};
  // The words of a choice, its placeholders (N) left to the user.
  Fill fill{Kind::kWords, {}};
  // Using start <= size visits the piece after the last '|', and bar is clamped to size for that
  // last piece. IsWord drops empty pieces, so "csv|json|ledger|beancount" gives four words and
  // "a||b" gives two.
  for (size_t start = 0; start <= placeholder.size();) {
    const size_t bar = std::min(placeholder.find('|', start), placeholder.size());
    const std::string_view word = placeholder.substr(start, bar - start);
    if (IsWord(word)) fill.words.emplace_back(word);
    start = bar + 1;
  }
  return fill;
}

// Any other name gives nullopt; CompletionOptions::Read lets only "names" through in that case.
std::optional<CompletionShell> CompletionShellNamed(std::string_view name) {
  if (name == "bash") return CompletionShell::kBash;
  if (name == "zsh") return CompletionShell::kZsh;
  if (name == "fish") return CompletionShell::kFish;
  return std::nullopt;
}

// Fish is reached by break, so the switch names every enumerator and still returns a script for a
// value outside the enum.
std::string CompletionScript(CompletionShell shell, const CompletionTable& table) {
  switch (shell) {
    case CompletionShell::kBash:
      return BashScript(table);
    case CompletionShell::kZsh:
      return ZshScript(table);
    case CompletionShell::kFish:
      break;
  }
  return FishScript(table);
}

}  // namespace kestra::batch
