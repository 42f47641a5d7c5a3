# SPDX-FileCopyrightText: 2026 The Nimbrel developers
# SPDX-License-Identifier: Apache-2.0
# bash completion for tolvane: commands, source names, mail subcommands, options and files.
# Installed as completions/tolvane, where bash-completion loads it on first use.

_tolvane() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local sources="sim7 onlineSim smsOnline receiveSms"
  local commands="config parse numbers messages mail code wait status"

  # The command, and the arguments before the cursor that are not options.
  local command="" i
  local -a args=()
  for ((i = 1; i < COMP_CWORD; i++)); do
    case ${COMP_WORDS[i]} in
      -*) ;;
      *) if [[ -z $command ]]; then command=${COMP_WORDS[i]}; else args+=("${COMP_WORDS[i]}"); fi ;;
    esac
  done

  if [[ $cur == -* ]]; then
    if [[ -z $command ]]; then
      COMPREPLY=($(compgen -W "--help --help-all --version" -- "$cur"))
    elif [[ $command == status ]]; then
      COMPREPLY=($(compgen -W "--help --recorded --timeout" -- "$cur"))
    elif [[ $command == wait ]]; then
      COMPREPLY=($(compgen -W "--help --match --timeout --interval --code-only" -- "$cur"))
    elif [[ $command == numbers || $command == messages || ($command == mail && ${#args[@]} -gt 0) ]]; then
      COMPREPLY=($(compgen -W "--help --timeout" -- "$cur"))
    else
      COMPREPLY=($(compgen -W "--help" -- "$cur"))
    fi
    return
  fi

  case $command:${#args[@]} in
    :0) COMPREPLY=($(compgen -W "$commands" -- "$cur")) ;;
    parse:0 | messages:0 | numbers:* | status:*) COMPREPLY=($(compgen -W "$sources" -- "$cur")) ;;
    parse:1) COMPREPLY=($(compgen -W "numbers messages" -- "$cur")) ;;
    parse:2)
      compopt -o filenames 2>/dev/null
      COMPREPLY=($(compgen -f -- "$cur"))
      ;;
    mail:0) COMPREPLY=($(compgen -W "new list read" -- "$cur")) ;;
    wait:0) COMPREPLY=($(compgen -W "sms mail" -- "$cur")) ;;
    wait:1) [[ ${args[0]} == sms ]] && COMPREPLY=($(compgen -W "$sources" -- "$cur")) ;;
    *) COMPREPLY=() ;;
  esac
}

complete -F _tolvane tolvane
