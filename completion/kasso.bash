# bash completion for kasso                                          -*- shell-script -*-
#
# The commands, their options and their operands are read from the help of the kasso being
# completed (`kasso --help` in the C locale), so they are always those of that program. What
# kind of word an operand or an option's value is comes from its name in the help:
#   FILE  a catalogue: *.dat files and directories (so are BASE, OURS, THEIRS and OTHER, and the
#         value of --union)
#   CSV   a CSV file: *.csv files and directories
#   the value of --encoding: the character sets kasso converts
#   the values of --kind and --paper: the kinds of label and the papers; of --pdf: *.pdf files
# Any other operand (a title, a time, a number) has no candidates.

declare -gA _kasso_choices=()
_kasso_encodings=(UTF-8 WINDOWS-1252 ISO-8859-1 ISO-8859-15 CP437 CP850)

# Reads one line of the help's command list, "  import [--force] [--encoding NAME] CSV [FILE]",
# into _kasso_options (every option), _kasso_valued (the options that take a value),
# _kasso_instead (those whose value stands where the first operand would: "TEXT|--number N"),
# _kasso_choices (the values of an option that names them: "[--by title|number|length]") and
# _kasso_operands (the operands' names; a last name ending in "..." repeats).
_kasso_read_synopsis() {
  local synopsis=${1#  } word
  synopsis=${synopsis%%  *}
  local -a words
  read -ra words <<<"$synopsis"
  _kasso_options=() _kasso_valued=() _kasso_instead=() _kasso_operands=()
  _kasso_choices=()
  local i
  for ((i = 1; i < ${#words[@]}; i++)); do
    word=${words[i]}
    if [[ $word == \[-* ]]; then
      word=${word#[}
      if [[ $word == *=* ]]; then # [--encoding=NAME]
        word=${word%%=*}
        _kasso_valued+=("$word")
      elif [[ $word != *\] ]]; then # [--encoding NAME]
        _kasso_valued+=("$word")
        ((i++))
        [[ ${words[i]} =~ ^([a-z]+(\|[a-z]+)+)\]$ ]] && _kasso_choices[$word]=${BASH_REMATCH[1]}
      fi
      _kasso_options+=("${word%]}")
    elif [[ $word == *\|--* ]]; then # TEXT|--number N
      _kasso_operands+=("${word%%|*}")
      word=${word#*|}
      _kasso_options+=("$word") _kasso_valued+=("$word") _kasso_instead+=("$word")
      ((i++))
    else
      word=${word//[\[\]]/}
      _kasso_operands+=("$word")
    fi
  done
}

# Sets _kasso_commands to the names the help lists and, for the named command, reads its
# line; without a command, the menu's own options and its catalogue.
_kasso_read_help() {
  local program=$1 command=$2 line found= last=
  _kasso_commands=()
  _kasso_options=(--help --version --keys) _kasso_valued=() _kasso_instead=() _kasso_operands=(FILE)
  local help
  help=$(LC_ALL=C LANGUAGE= "$program" --help 2>/dev/null) || return
  local commands=0
  while IFS= read -r line; do
    if [[ $line == Commands* ]]; then
      commands=1
    elif ((commands)) && [[ $line =~ ^\ \ ([a-z][a-z-]*)(\ |$) ]]; then
      _kasso_commands+=("${BASH_REMATCH[1]}")
      last=${BASH_REMATCH[1]}
      [[ $last == "$command" ]] && found=$line
    elif ((commands)) && [[ $line =~ ^\ {3,}(\[.*) && $last == "$command" ]]; then
      found+=" ${BASH_REMATCH[1]}" # a synopsis too wide for one line goes on indented
    elif ((commands)) && [[ -z $line ]]; then
      commands=0
    fi
  done <<<"$help"
  if [[ -n $found ]]; then
    _kasso_read_synopsis "$found"
    _kasso_options+=(--help)
  fi
}

# The words up to the cursor as kasso gets them: bash breaks words at ":" and "=" as well, so a
# time such as 1:44 or --encoding=CP850 comes as three words; they are joined again where no
# blank stood between them. Sets _kasso_words and _kasso_cword.
_kasso_join_words() {
  local line=$COMP_LINE word i
  _kasso_words=() _kasso_cword=0
  for ((i = 0; i <= COMP_CWORD && i < ${#COMP_WORDS[@]}; i++)); do
    word=${COMP_WORDS[i]}
    local rest=${line#"${line%%[![:space:]]*}"}
    local spaced=$((${#rest} != ${#line} || i == 0))
    line=${rest#"$word"}
    local last=$((${#_kasso_words[@]} - 1))
    if ((!spaced && last >= 0)) &&
      [[ $word == [:=]* || ${_kasso_words[last]} == *[:=] ]]; then
      _kasso_words[last]+=$word
    else
      _kasso_words+=("$word")
    fi
  done
  _kasso_cword=$((${#_kasso_words[@]} - 1))
}

# Adds the files whose names end in .$1 (in any case) and the directories, hidden ones too, as
# compgen -f finds them, but each name as one candidate as it stands: a glob character or a line
# end in a name is no pattern and no break (as bash-completion's _filedir keeps them).
_kasso_files() {
  local suffix=$1 cur=$2 start=$2 home=
  # A leading ~/ is the home directory, as bash expands it in a file name.
  if [[ $cur == \~/* ]]; then
    home='~/' start=$HOME/${cur#\~/}
  fi
  compopt -o filenames 2>/dev/null
  local settings name
  settings=$(shopt -p nullglob dotglob)
  shopt -s nullglob dotglob
  for name in "$start"*; do
    [[ -d $name || ${name,,} == *."$suffix" ]] || continue
    [[ -n $home ]] && name=$home${name#"$HOME/"}
    COMPREPLY+=("$name")
  done
  eval "$settings"
}

# Adds the words (the program's commands or options) that begin with the word being completed.
# Compared here rather than by compgen -W, which would expand a word of the program's help.
_kasso_matching() {
  local cur=$1 word
  shift
  for word; do
    [[ $word == "$cur"* ]] && COMPREPLY+=("$word")
  done
}

_kasso_encoding_names() {
  local cur=${1^^} name
  for name in "${_kasso_encodings[@]}"; do
    [[ $name == "$cur"* ]] && COMPREPLY+=("$name")
  done
}

# The candidates for the operand of that name.
_kasso_operand() {
  case $1 in
  FILE | BASE | OURS | THEIRS | OTHER) _kasso_files dat "$2" ;;
  CSV) _kasso_files csv "$2" ;;
  esac
}

_kasso_contains() {
  local wanted=$1 item
  shift
  for item; do [[ $item == "$wanted" ]] && return 0; done
  return 1
}

_kasso() {
  COMPREPLY=()
  _kasso_join_words
  local cur=${_kasso_words[_kasso_cword]} program=${_kasso_words[0]}
  [[ $program == \~/* ]] && program=$HOME/${program#\~/}
  local command=${_kasso_words[1]-}
  ((_kasso_cword == 1)) && command=
  _kasso_read_help "$program" "$command"
  local first=1
  if [[ -n $command ]] && _kasso_contains "$command" "${_kasso_commands[@]}"; then
    first=2
  else
    command=
  fi

  # Where the cursor is among the operands, or which option's value it is.
  local i word ended=0 operand=0 value_of=
  for ((i = first; i < _kasso_cword; i++)); do
    word=${_kasso_words[i]}
    if ((ended)) || [[ $word != -?* ]]; then
      ((operand++))
    elif [[ $word == -- ]]; then
      ended=1
    elif [[ $word == *=* ]] && _kasso_contains "${word%%=*}" "${_kasso_instead[@]}"; then
      ((operand++))
    elif [[ $word != *=* ]] && _kasso_contains "$word" "${_kasso_valued[@]}"; then
      ((i + 1 == _kasso_cword)) && value_of=$word
      _kasso_contains "$word" "${_kasso_instead[@]}" && ((operand++))
      ((i++))
    elif [[ $word == --keys && -z $command ]]; then
      return 0 # takes nothing after it
    fi
  done

  if [[ -z $value_of && $cur == --*=* && $ended == 0 ]]; then
    value_of=${cur%%=*}
    cur=${cur#*=}
  fi
  if [[ -n $value_of ]]; then
    case $value_of in
    --encoding) _kasso_encoding_names "$cur" ;;
    --kind) COMPREPLY=($(compgen -W "spine face card" -- "$cur")) ;;
    --paper) COMPREPLY=($(compgen -W "a4 letter" -- "$cur")) ;;
    --pdf) _kasso_files pdf "$cur" ;;
    --union) _kasso_files dat "$cur" ;;
    *)
      [[ -n ${_kasso_choices[$value_of]:-} ]] &&
        COMPREPLY=($(compgen -W "${_kasso_choices[$value_of]//|/ }" -- "$cur"))
      ;;
    esac
  elif [[ $cur == -* && $ended == 0 ]]; then
    _kasso_matching "$cur" "${_kasso_options[@]}"
  else
    local count=${#_kasso_operands[@]} name=
    if ((operand < count)); then
      name=${_kasso_operands[operand]}
    elif ((count > 0)) && [[ ${_kasso_operands[count - 1]} == *... ]]; then
      name=${_kasso_operands[count - 1]}
    fi
    ((_kasso_cword == 1)) && _kasso_matching "$cur" "${_kasso_commands[@]}"
    _kasso_operand "${name%...}" "$cur"
  fi
  # Bash replaces only the part of the word after its last ":" or "=".
  if [[ ${COMP_WORDS[COMP_CWORD]-} != "$cur" && $cur == *[:=]* ]]; then
    local prefix=${cur%"${cur##*[:=]}"}
    COMPREPLY=("${COMPREPLY[@]#"$prefix"}")
  fi
  return 0
}

complete -F _kasso kasso
