# SPDX-FileCopyrightText: 2026 The Nimbrel developers
# SPDX-License-Identifier: Apache-2.0
# fish completion for tolvane: commands, source names, mail subcommands, options and files.
# Installed into vendor_completions.d, where fish loads it on first use.

set -l commands config parse numbers messages mail code wait status
set -l sources sim7 onlineSim smsOnline receiveSms

# The words typed after the command (options left out).
function __tolvane_args
    set -l words (commandline -opc)
    set -e words[1]
    string match -v -- '-*' $words
end

function __tolvane_at -a command count
    set -l args (__tolvane_args)
    test "$args[1]" = "$command"; and test (count $args) -eq $count
end

complete -c tolvane -f
complete -c tolvane -s h -l help -d 'print the help and exit'
complete -c tolvane -n "__fish_use_subcommand" -l help-all -d 'print the help of every command and exit'
complete -c tolvane -n "__fish_use_subcommand" -l version -d 'print the version and exit'

complete -c tolvane -n "__fish_use_subcommand" -a config -d 'print the compiled-in service addresses'
complete -c tolvane -n "__fish_use_subcommand" -a parse -d 'parse a saved page or answer of a source'
complete -c tolvane -n "__fish_use_subcommand" -a numbers -d "load the sources' numbers, each with its messages"
complete -c tolvane -n "__fish_use_subcommand" -a messages -d "load one number's messages"
complete -c tolvane -n "__fish_use_subcommand" -a mail -d 'temporary mailboxes and their messages'
complete -c tolvane -n "__fish_use_subcommand" -a code -d 'the verification code of each message on standard input'
complete -c tolvane -n "__fish_use_subcommand" -a wait -d 'wait for a new SMS or mail and print it with its code'
complete -c tolvane -n "__fish_use_subcommand" -a status -d 'how every source fares (last success, last error, duration)'

complete -c tolvane -n "__tolvane_at parse 1; or __tolvane_at messages 1; or __fish_seen_subcommand_from numbers status" -a "$sources"
complete -c tolvane -n "__tolvane_at parse 2" -a "numbers messages"
complete -c tolvane -n "__tolvane_at parse 3" -F

complete -c tolvane -n "__tolvane_at mail 1" -a new -d 'five new mailbox addresses'
complete -c tolvane -n "__tolvane_at mail 1" -a list -d 'the messages of a mailbox'
complete -c tolvane -n "__tolvane_at mail 1" -a read -d 'one message, with its body as plain text'

complete -c tolvane -n "__tolvane_at wait 1" -a sms -d 'a new SMS of one number'
complete -c tolvane -n "__tolvane_at wait 1" -a mail -d 'a new mail in one mailbox'
complete -c tolvane -n "__tolvane_at wait 2; and __fish_seen_subcommand_from sms" -a "$sources"
complete -c tolvane -n "__fish_seen_subcommand_from wait" -l match -x -d 'only a message whose sender or text this regular expression finds'
complete -c tolvane -n "__fish_seen_subcommand_from wait" -l timeout -x -d 'seconds to wait (default 120)'
complete -c tolvane -n "__fish_seen_subcommand_from wait" -l interval -x -d 'seconds between two looks (default 3)'
complete -c tolvane -n "__fish_seen_subcommand_from wait" -l code-only -d 'print just the code'
complete -c tolvane -n "__fish_seen_subcommand_from status" -l recorded -d 'load nothing: print what the last loads recorded'
complete -c tolvane -n "__fish_seen_subcommand_from numbers messages status new list read" -l timeout -x -d 'seconds a request may go unanswered (default 60)'
