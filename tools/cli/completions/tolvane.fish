# SPDX-FileCopyrightText: 2026 The Nimbrel developers
# SPDX-License-Identifier: Apache-2.0
# fish completion for tolvane: commands, source names, mail subcommands, options and files.
# Installed into vendor_completions.d, where fish loads it on first use.

set -l commands config parse numbers messages mail code wait status services history help
set -l sources sim7 onlineSim smsOnline receiveSms

# The words typed after the program's name that are neither options nor the values of options
# that take one (--timeout 30, --match Acme; not --timeout=30).
function __tolvane_args
    set -l words (commandline -opc)
    set -e words[1]
    set -l skip 0
    for word in $words
        if test $skip -eq 1
            set skip 0
            continue
        end
        switch $word
            case --timeout --interval --match --service --since
                set skip 1
            case '-*'
            case '*'
                echo $word
        end
    end
end

function __tolvane_at -a command count
    set -l args (__tolvane_args)
    test "$args[1]" = "$command"; and test (count $args) -eq $count
end

# No command named yet.
function __tolvane_no_command
    test (count (__tolvane_args)) -eq 0
end

# The command named is one of these.
function __tolvane_command
    set -l args (__tolvane_args)
    contains -- "$args[1]" $argv
end

complete -c tolvane -f
complete -c tolvane -s h -l help -d 'print the help and exit'
complete -c tolvane -l help-all -d 'print the help of every command and exit'
complete -c tolvane -s v -l verbose -d "also print the library's log lines"
complete -c tolvane -s q -l quiet -d 'print only errors on standard error'
complete -c tolvane -n __tolvane_no_command -l version -d 'print the version and exit'

complete -c tolvane -n __tolvane_no_command -a config -d 'print the service addresses in force'
complete -c tolvane -n __tolvane_no_command -a parse -d 'parse a saved page or answer of a source'
complete -c tolvane -n __tolvane_no_command -a numbers -d "load the sources' numbers, each with its messages"
complete -c tolvane -n __tolvane_no_command -a messages -d "load one number's messages"
complete -c tolvane -n __tolvane_no_command -a mail -d 'temporary mailboxes and their messages'
complete -c tolvane -n __tolvane_no_command -a code -d 'the verification code of each message on standard input'
complete -c tolvane -n __tolvane_no_command -a wait -d 'wait for a new SMS or mail and print it with its code'
complete -c tolvane -n __tolvane_no_command -a status -d 'how every source fares (last success, last error, duration)'
complete -c tolvane -n __tolvane_no_command -a services -d "the services the sources' numbers have messages from"
complete -c tolvane -n __tolvane_no_command -a history -d 'the messages kept in the history, newest first'
complete -c tolvane -n __tolvane_no_command -a help -d 'the help of the program or of a command'

complete -c tolvane -n "__tolvane_at parse 1; or __tolvane_at messages 1; or __tolvane_command numbers status services" -a "$sources"
complete -c tolvane -n "__tolvane_at parse 2" -a "numbers messages"
complete -c tolvane -n "__tolvane_at parse 3" -F

complete -c tolvane -n "__tolvane_at mail 1" -a new -d 'five new mailbox addresses'
complete -c tolvane -n "__tolvane_at mail 1" -a list -d 'the messages of a mailbox'
complete -c tolvane -n "__tolvane_at mail 1" -a read -d 'one message, with its body as plain text'

complete -c tolvane -n "__tolvane_at wait 1" -a sms -d 'a new SMS of one number'
complete -c tolvane -n "__tolvane_at wait 1" -a mail -d 'a new mail in one mailbox'
complete -c tolvane -n "__tolvane_at wait 2; and __fish_seen_subcommand_from sms" -a "$sources"

complete -c tolvane -n "__tolvane_at help 1" -a "$commands"
complete -c tolvane -n "__tolvane_at help 2; and __fish_seen_subcommand_from mail" -a "new list read"
complete -c tolvane -n "__tolvane_at help 2; and __fish_seen_subcommand_from wait" -a "sms mail"

complete -c tolvane -n "__tolvane_command wait" -l match -x -d 'only a message whose sender or text this regular expression finds'
complete -c tolvane -n "__tolvane_command wait" -l timeout -x -d 'seconds to wait (default 120)'
complete -c tolvane -n "__tolvane_command wait" -l interval -x -d 'seconds between two looks (default 3)'
complete -c tolvane -n "__tolvane_command wait" -l code-only -d 'print just the code'
complete -c tolvane -n "__tolvane_command status" -l recorded -d 'load nothing: print what the last loads recorded'
complete -c tolvane -n "__tolvane_command code" -l text -d 'each line is a message as plain text'
complete -c tolvane -n "__tolvane_command numbers history" -l service -x -d 'only messages of this service'
complete -c tolvane -n "__tolvane_command history" -l since -x -d 'only messages first seen this long ago or later (90s, 30m, 2h, 7d)'
complete -c tolvane -n "__tolvane_command history" -l code-only -d 'only messages with a code'
complete -c tolvane -n "__tolvane_command numbers messages status services; or begin; __tolvane_command mail; and not __tolvane_at mail 1; end" -l timeout -x -d 'seconds a request may go unanswered (default 60)'
