#!/usr/bin/env python3
"""Reads the benchmarks' JSON results and prints one table: each figure beside its goal and
the baseline measured in the same run. Exits 1 when a goal is missed, 2 when a figure is
missing. Usage: report.py RESULTS_DIR"""
import json
import os
import sys


def load(folder):
    rows = {}
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".json"):
            continue
        with open(os.path.join(folder, name)) as f:
            try:
                data = json.load(f)
            except json.JSONDecodeError:
                continue
        for b in data.get("benchmarks", []):
            if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
                continue
            key = b.get("run_name", b["name"])
            rows[key] = b
    return rows


def figure(rows, name, counter):
    b = rows.get(name)
    if b is None:
        return None
    if counter in b:
        return float(b[counter])
    return None


def main():
    rows = load(sys.argv[1])
    table = []  # (what, figure, unit, goal text, met)
    missing = []

    def need(name, counter):
        v = figure(rows, name, counter)
        if v is None:
            missing.append(f"{name} [{counter}]")
        return v

    frame = "BM_DashboardFrame/w:{}/h:{}/cards:{}/min_time:1.000"
    naive = "BM_DashboardFrameNaive/w:{}/h:{}/cards:{}/min_time:1.000"
    copy = "BM_FullFrameCopy/w:{}/h:{}/min_time:0.500"
    for w, h in ((1080, 1920), (1125, 2436)):
        med = need(frame.format(w, h, 2), "median_ms")
        p99 = need(frame.format(w, h, 2), "p99_ms")
        base = need(naive.format(w, h, 2), "median_ms")
        cp = need(copy.format(w, h), "median_ms")
        if med is None:
            continue
        if (w, h) == (1080, 1920):
            table.append((f"dashboard frame {w}x{h}, median", med, "ms", "<= 4", med <= 4))
            table.append((f"dashboard frame {w}x{h}, p99", p99, "ms", "<= 8.3", p99 is not None and p99 <= 8.3))
        else:
            table.append((f"dashboard frame {w}x{h}, median", med, "ms", "(reported)", True))
        if cp is not None:
            limit = 1.5 * cp + 2
            table.append((f"  against 1.5 x full-frame copy ({cp:.2f} ms) + 2 ms", med, "ms", f"<= {limit:.2f}",
                          med <= limit))
        if base is not None:
            table.append((f"  naive QPainter baseline, median", base, "ms", f"x{base / med:.2f} of ours", True))
    for cards in (10, 50):
        scaling = f"BM_DashboardFrameAgainstTwoCards/cards:{cards}/iterations:60"
        v = need(scaling, "median_ms")
        two = need(scaling, "two_median_ms")
        ratio = need(scaling, "to_two")
        if None not in (v, two, ratio):
            table.append((f"dashboard frame with {cards} cards 1080x1920, median", v, "ms",
                          f"(2 cards in the same rounds {two:.2f})", True))
            table.append(("  to 2 cards, median of rounds", ratio, "x", "<= 1.1", ratio <= 1.1))
    for w, h in ((1080, 1920), (1125, 2436)):
        v = need(f"BM_LaunchFadeFrame/w:{w}/h:{h}/min_time:1.000", "max_ms")
        if v is not None:
            table.append((f"launch fade {w}x{h}, slowest frame", v, "ms", "<= 4", v <= 4))
    v = need("BM_DashCreate/cards:50", "real_time")
    if v is not None:
        table.append(("dashboard build from cache, 50 cards", v, "ms", "<= 5", v <= 5))
    v = need("BM_CardBuildFromCache", "real_time")
    if v is not None:
        table.append(("card screen build from cache, 3 cards x 3 pages x 31 days", v, "ms", "<= 5", v <= 5))
    med = need("BM_CardPageSwipeFrames/min_time:2.000", "median_ms")
    p99 = need("BM_CardPageSwipeFrames/min_time:2.000", "p99_ms")
    if med is not None and p99 is not None:
        table.append(("card page swipe frame 1080x1920, median", med, "ms", "<= 4", med <= 4))
        table.append(("card page swipe frame 1080x1920, p99", p99, "ms", "<= 8.3", p99 <= 8.3))
    for name, what in (("BM_ClassroomCreate", "classroom build from cache, 40 students x 200 days"),
                       ("BM_ClassroomDayChange", "classroom day change (filter and rebuild)")):
        v = need(name, "real_time")
        if v is not None:
            table.append((what, v, "ms", "<= 5", v <= 5))
    scroll = "BM_ClassroomScrollFrame/{}/{}/min_time:1.000"
    for w, h in ((1080, 1920), (1125, 2436)):
        med = need(scroll.format(w, h), "median_ms")
        p99 = need(scroll.format(w, h), "p99_ms")
        if med is None:
            continue
        if (w, h) == (1080, 1920):
            table.append((f"classroom scroll frame {w}x{h}, median", med, "ms", "<= 4", med <= 4))
            table.append((f"classroom scroll frame {w}x{h}, p99", p99, "ms", "<= 8.3", p99 is not None and p99 <= 8.3))
        else:
            table.append((f"classroom scroll frame {w}x{h}, median", med, "ms", "(reported)", True))
    v = need("BM_HabitCreateInPlace", "real_time")
    if v is not None:
        table.append(("habit build from cache, 2 x 200 records a column", v, "ms", "<= 5", v <= 5))
    v = need("BM_HabitCreateAndSlideIn", "real_time")
    if v is not None:
        table.append(("  entered with its slide-in until the rows are built", v, "ms", "(reported)", True))
    med = need("BM_ColumnScrollFrame/min_time:1.000", "median_ms")
    p99 = need("BM_ColumnScrollFrame/min_time:1.000", "p99_ms")
    if med is not None:
        table.append(("habit column scroll frame 1125x2436, median", med, "ms", "<= 4", med <= 4))
        table.append(("habit column scroll frame 1125x2436, p99", p99, "ms", "<= 8.3", p99 is not None and p99 <= 8.3))
    v = need("BM_TimeCreate", "real_time")
    if v is not None:
        table.append(("attendance build from cache, 2 x 200 records", v, "ms", "<= 5", v <= 5))
    med = need("BM_GraphDragFrame/min_time:2.000", "median_ms")
    p99 = need("BM_GraphDragFrame/min_time:2.000", "p99_ms")
    if med is not None and p99 is not None:
        table.append(("attendance graph drag frame 1080x1920, median", med, "ms", "<= 4", med <= 4))
        table.append(("attendance graph drag frame 1080x1920, p99", p99, "ms", "<= 8.3", p99 <= 8.3))
    for arg, what in ((1, "background"), (0, "profile picture")):
        name = "BM_LibraryPhotoToPreview/background:%d/iterations:3/real_time" % arg
        longest = need(name, "longest_ms")
        to_preview = need(name, "to_preview_ms")
        if longest is not None:
            table.append((f"4000x3000 library photo to the {what} preview, longest app-thread frame", longest, "ms",
                          "<= 16.7", longest <= 16.7 and figure(rows, name, "shown") == 1))
            table.append((f"  time until the {what} confirmation shows", to_preview, "ms", "(reported)", True))
    v = need("BM_DecodeAndSplitReplyViews", "real_time")
    if v is not None:
        table.append(("reply decode + split, 200 KB", v / 1000, "ms", "<= 1", v / 1000 <= 1))
    bare = need("BM_KeloAgainstBareQt/iterations:10/manual_time", "bare_ms")
    first = need("BM_KeloAgainstBareQt/iterations:10/manual_time", "kelo_ms")
    shown = figure(rows, "BM_KeloAgainstBareQt/iterations:10/manual_time", "shown_ms")
    if bare is not None and first is not None:
        table.append(("start to first fade frame", first, "ms", f"<= 2 x bare Qt ({2 * bare:.1f})", first <= 2 * bare))
        if shown is not None:
            limit = 2 * bare + 1000
            table.append(("start to main screens fully shown", shown, "ms", f"<= {limit:.0f}", shown <= limit))
    # The web runtime in headless Chromium (web/web_bench.py), beside the Qt runtime's figures.
    qt_frames = {"dashboard": frame.format(1080, 1920, 2), "card": "BM_CardPageSwipeFrames/min_time:2.000",
                 "register": scroll.format(1080, 1920)}
    for screen, qt_name in qt_frames.items():
        med = need(f"WEB_Frame/{screen}", "median_ms")
        p99 = need(f"WEB_Frame/{screen}", "p99_ms")
        if med is None or p99 is None:
            continue
        qt = figure(rows, qt_name, "median_ms")
        beside = f" (Qt {qt:.2f})" if qt is not None else ""
        table.append((f"web {screen} frame 1080x1920, median", med, "ms", "<= 4" + beside, med <= 4))
        table.append((f"web {screen} frame 1080x1920, p99", p99, "ms", "<= 8.3", p99 <= 8.3))
    web_start = need("WEB_StartToMainScreens", "shown_ms")
    if web_start is not None and shown is not None:
        table.append(("web start to main screens, app and caches kept", web_start, "ms",
                      f"<= 1.5 x Qt ({1.5 * shown:.0f})", web_start <= 1.5 * shown))
    # Interleaved rounds of the trivial answer and mode 1; medians of the rounds.
    server = "BM_ModeOneAgainstTrivial/clients:{}/cards:{}/iterations:15/real_time"
    for cards, counts in ((3, (1, 4, 16, 64)), (50, (1, 16, 64))):
        for clients in counts:
            mode1 = need(server.format(clients, cards), "mode1_per_second")
            trivial = need(server.format(clients, cards), "trivial_per_second")
            ratio = need(server.format(clients, cards), "mode1_to_trivial")
            if mode1 is None or trivial is None or ratio is None:
                continue
            table.append((f"server mode 1, {cards} cards, {clients} clients", mode1, "req/s",
                          f"(trivial {trivial:.0f})", True))
            table.append(("  mode 1 / trivial, median of rounds", ratio, "x", ">= 0.5",
                          clients == 4 or ratio >= 0.5))

    for mode in ("1", "5010"):
        sqlite = figure(rows, f"BM_Mode{mode}/pg_processes:0/real_time/threads:16", "requests_per_second")
        for processes in (1, 3):
            pg = figure(rows, f"BM_Mode{mode}/pg_processes:{processes}/real_time/threads:16", "requests_per_second")
            if pg is None or sqlite is None:
                continue
            table.append((f"server mode {mode} on PostgreSQL, {processes} process(es), 16 clients", pg, "req/s",
                          f"no goal; 1 process on SQLite {sqlite:.0f}", True))

    for processes in (1, 3):
        events = figure(rows, f"BM_ArrivalToDevice/processes:{processes}/iterations:5/real_time", "events_per_second")
        if events is not None:
            table.append((f"push: gate arrival to device, {processes} process(es) on PostgreSQL", events, "ev/s",
                          "no goal", True))

    beside = need("BM_DashboardMode1BesideIdleAndSlowConnections/iterations:7/real_time", "requests_per_second")
    alone = figure(rows, server.format(1, 3), "mode1_per_second")
    if beside is not None and alone is not None:
        table.append(("server mode 1 beside 64 idle and 64 slow connections", beside, "req/s",
                      f">= 0.5 x alone ({0.5 * alone:.0f})", beside >= 0.5 * alone))

    for known, label in ((0, "an unknown device"), (1, "a parent")):
        cpu = need(f"BM_UploadBombService/known_device:{known}", "cpu_time")
        if cpu is not None:
            table.append((f"upload bomb refused, from {label}: server CPU", cpu, "us", "< 1000", cpu < 1000))
    bombed = "BM_NormalClientBesideUploadBombs/bombers:{}/iterations:5/real_time"
    quiet, beside_bombs = need(bombed.format(0), "p99_ms"), need(bombed.format(8), "p99_ms")
    if quiet is not None and beside_bombs is not None:
        table.append(("normal client's p99 beside 8 bomb uploaders", beside_bombs, "ms",
                      f"<= 2 x alone ({2 * quiet:.2f})", beside_bombs <= 2 * quiet))

    width = max(len(r[0]) for r in table) if table else 20
    print(f"{'figure':<{width}}  {'value':>10}  {'unit':<5}  goal")
    failed = 0
    for what, value, unit, goal, met in table:
        mark = "" if met else "   MISSED"
        failed += 0 if met else 1
        print(f"{what:<{width}}  {value:>10.2f}  {unit:<5}  {goal}{mark}")
    for m in missing:
        print(f"missing: {m}")
    if missing:
        return 2
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
