"""What the start-up benches share: the two programs named on the command
line, their runs in turn, and the report of them.

Command line: PROGRAM BARE_WINDOW [ROUNDS]; BARE_WINDOW may carry its
options, quoted: "bare_window --default-fonts"."""

import os
import shlex
import statistics


def commands(arguments):
    """The program's and the bare window's commands, as tuples, and the rounds."""
    program, bare = ((os.path.abspath(words[0]), *words[1:])
                     for words in map(shlex.split, arguments[:2]))
    rounds = int(arguments[2]) if len(arguments) > 2 else 15
    return program, bare, rounds


def in_turn(measure, program, bare, rounds):
    """Each measured once to warm the caches, then the two in turn, rounds
    times; each one's samples."""
    for command in (program, bare):
        measure(command)
    results = {program: [], bare: []}
    for _ in range(rounds):
        for command in (program, bare):
            results[command].append(measure(command))
    return results


def report(seconds, peaks=None):
    """Prints the median and spread of each, and the two ratios: of the
    medians, and round by round, as a slow spell of the machine weighs on
    both runs of a round. peaks: each one's peak memory in KiB, where measured."""
    (program, ours), (bare, theirs) = seconds.items()
    for command, samples in seconds.items():
        ordered = sorted(samples)
        quartiles = statistics.quantiles(ordered, n=4)
        memory = (f"   peak memory {statistics.median(peaks[command]) / 1024:6.1f} MiB"
                  if peaks else "")
        print(f"{os.path.basename(command[0]):14} start-up "
              f"{statistics.median(ordered) * 1000:7.1f} ms{memory}   "
              f"({len(ordered)} rounds, median)\n"
              f"{'':14} spread   {ordered[0] * 1000:.0f} | {quartiles[0] * 1000:.0f} | "
              f"{quartiles[2] * 1000:.0f} | {ordered[-1] * 1000:.0f} ms (least, quartiles, most)")
    paired = statistics.median(o / b for o, b in zip(ours, theirs))
    memory = (f"   peak memory "
              f"{statistics.median(peaks[program]) / statistics.median(peaks[bare]):.2f}x"
              if peaks else "")
    print(f"ratio          start-up {statistics.median(ours) / statistics.median(theirs):.2f}x "
          f"(round by round {paired:.2f}x){memory}")
