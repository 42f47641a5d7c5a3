# SPDX-FileCopyrightText: 2026 The Nimbrel developers
# SPDX-License-Identifier: Apache-2.0
# bash completion for tolvane: commands, source names, mail subcommands, options and files.
# Installed as completions/tolvane, where bash-completion loads it on first use.

_tolvane() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local sources="sim7 onlineSim smsOnline receiveSms"
  local commands="config parse numbers messages mail code wait status services history help"
  # The options that take a value in the next word (unless written --option=value).
  local valued=" --timeout --interval --match --service --since "
  local shared="--help --help-all --verbose --quiet"

  # The command, and the arguments before the cursor that are neither options nor their values.
  local command="" i
  local -a args=()
  for ((i = 1; i < COMP_CWORD; i++)); do
    case ${COMP_WORDS[i]} in
      -*)
        # bash splits "--timeout=30" at the "=" into three words.
        if [[ $valued == *" ${COMP_WORDS[i]} "* ]]; then
          ((i++))
          [[ ${COMP_WORDS[i]} == = ]] && ((i++))
        fi
        ;;
      *) if [[ -z $command ]]; then command=${COMP_WORDS[i]}; else args+=("${COMP_WORDS[i]}"); fi ;;
    esac
  done

  # The value of an option: seconds or a pattern, nothing to offer.
  local before=${COMP_WORDS[COMP_CWORD - 1]}
  [[ $before == = ]] && ((COMP_CWORD > 2)) && before=${COMP_WORDS[COMP_CWORD - 2]}
  if ((COMP_CWORD > 1)) && [[ $valued == *" $before "* ]]; then
    COMPREPLY=()
    return
  fi

  if [[ $cur == -* ]]; then
    if [[ -z $command ]]; then
      COMPREPLY=($(compgen -W "$shared --version" -- "$cur"))
    elif [[ $command == status ]]; then
      COMPREPLY=($(compgen -W "$shared --recorded --timeout" -- "$cur"))
    elif [[ $command == wait ]]; then
      COMPREPLY=($(compgen -W "$shared --match --timeout --interval --code-only" -- "$cur"))
    elif [[ $command == code ]]; then
      COMPREPLY=($(compgen -W "$shared --text" -- "$cur"))
    elif [[ $command == numbers ]]; then
      COMPREPLY=($(compgen -W "$shared --timeout --service" -- "$cur"))
    elif [[ $command == history ]]; then
      COMPREPLY=($(compgen -W "$shared --service --since --code-only" -- "$cur"))
    elif [[ $command == services || $command == messages || ($command == mail && ${#args[@]} -gt 0) ]]; then
      COMPREPLY=($(compgen -W "$shared --timeout" -- "$cur"))
    else
      COMPREPLY=($(compgen -W "$shared" -- "$cur"))
    fi
    return
  fi

  case $command:${#args[@]} in
    :0) COMPREPLY=($(compgen -W "$commands" -- "$cur")) ;;
    parse:0 | messages:0 | numbers:* | status:* | services:*) COMPREPLY=($(compgen -W "$sources" -- "$cur")) ;;
    parse:1) COMPREPLY=($(compgen -W "numbers messages" -- "$cur")) ;;
    parse:2)
      compopt -o filenames 2>/dev/null
      COMPREPLY=($(compgen -f -- "$cur"))
      ;;
    mail:0) COMPREPLY=($(compgen -W "new list read" -- "$cur")) ;;
    wait:0) COMPREPLY=($(compgen -W "sms mail" -- "$cur")) ;;
    wait:1) [[ ${args[0]} == sms ]] && COMPREPLY=($(compgen -W "$sources" -- "$cur")) ;;
    help:0) COMPREPLY=($(compgen -W "$commands" -- "$cur")) ;;
    help:1)
      case ${args[0]} in
        mail) COMPREPLY=($(compgen -W "new list read" -- "$cur")) ;;
        wait) COMPREPLY=($(compgen -W "sms mail" -- "$cur")) ;;
      esac
      ;;
    *) COMPREPLY=() ;;
  esac
}

complete -F _tolvane tolvane
