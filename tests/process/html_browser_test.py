#!/usr/bin/env python3
"""The page of `kasso html` in a real browser: Debian's chromium, headless, driven through
WebDriver (chromedriver and python3-selenium). One check a run, so that CTest lists each:

    html_browser_test.py KASSO SOURCE_DIR BUILD_DIR CHECK

CHECK is one of the names in CHECKS. Ends with 77 (CTest's skip) and says why where chromium,
its driver, selenium, npm (for axe-core) or pdftotext is missing. axe-core comes from npm into
BUILD_DIR/test-cache, once, at the first run of the check that needs it."""

import base64
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
AXE_VERSION = "4.14.1"

# Each title sets a flag if anything of it runs; the page must show it as the text it is.
HOSTILE = [
    "<script>window.pwned=1</script>",
    'a"><img src=x onerror="window.pwned=2">',
    "</script><script>window.pwned=3</script>",
    "javascript:window.pwned=4",
    "'><svg onload=window.pwned=5>",
    "<style>body{display:none}</style>",
    "&lt;b&gt; & &amp;",
]


def skip(why):
    print("skipped: " + why)
    sys.exit(SKIP)


def found(program):
    return shutil.which(program) or shutil.which(program, path="/usr/bin:/usr/lib/chromium")


class Run:
    """A scratch directory with catalogues, the pages kasso makes of them, and one browser."""

    def __init__(self, kasso, source, build):
        self.kasso, self.source, self.build = kasso, source, build
        self.scratch = tempfile.mkdtemp(prefix="kasso-html-")
        self.driver = None

    def close(self):
        if self.driver:
            self.driver.quit()
        shutil.rmtree(self.scratch, ignore_errors=True)

    def catalogue(self, name, titles_and_rows):
        """Writes a catalogue of (title, minutes, real time, number) rows, in code page 437."""
        path = os.path.join(self.scratch, name)
        with open(path, "wb") as out:
            for row in titles_and_rows:
                out.write(",".join(row).encode("cp437") + b"\r\n")
        return path

    def page(self, *catalogues):
        """The page of the catalogues as a file: URL."""
        path = os.path.join(self.scratch, "page-%d.html" % len(os.listdir(self.scratch)))
        with open(path, "wb") as out:
            subprocess.run([self.kasso, "html", *catalogues], stdout=out, check=True,
                           cwd=self.scratch, env=dict(os.environ, LANGUAGE="", LC_ALL="C.UTF-8"))
        return "file://" + path

    def browser(self, scripts=True):
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
        options = webdriver.ChromeOptions()
        options.binary_location = found("chromium")
        for argument in ["--headless=new", "--disable-gpu", "--no-first-run",
                         "--disable-background-networking", "--disable-component-update",
                         "--disable-sync", "--window-size=1280,900",
                         "--user-data-dir=" + os.path.join(self.scratch, "profile")]:
            options.add_argument(argument)
        # Chromium's sandbox does not start as root; a user's browser keeps it.
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
        if not scripts:
            options.add_experimental_option(
                "prefs", {"profile.managed_default_content_settings.javascript": 2})
        self.driver = webdriver.Chrome(service=Service(found("chromedriver")), options=options)
        return self.driver

    def demo(self):
        return os.path.join(self.source, "demo", "kasso.dat")

    def demo_films(self):
        """The demo's rows: (title, minutes, real time, number)."""
        with open(self.demo(), "rb") as demo:
            return [tuple(line.split(",")) for line in demo.read().decode("cp437").splitlines()]

    def demo_titles(self):
        return [film[0] for film in self.demo_films()]


def film_titles(driver):
    """The titles of the film rows shown."""
    rows = driver.find_elements("css selector", "#films tbody tr")
    return [row.find_element("css selector", ".title").text for row in rows if row.is_displayed()]


def column(driver, index):
    return [row.find_elements("css selector", "th, td")[index].text
            for row in driver.find_elements("css selector", "#films tbody tr")]


def console_errors(driver):
    return [entry["message"] for entry in driver.get_log("browser") if entry["level"] == "SEVERE"]


def requests(driver, page):
    """The addresses of every request made for the page: its own, and any it made."""
    urls = []
    for entry in driver.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        if message["method"] == "Network.requestWillBeSent" and \
                message["params"].get("documentURL") == page:
            urls.append(message["params"]["request"]["url"])
    return urls


def type_into(driver, text):
    from selenium.webdriver.common.keys import Keys
    box = driver.find_element("id", "search-text")
    box.send_keys(Keys.CONTROL, "a")
    box.send_keys(Keys.DELETE)
    if text:
        box.send_keys(text)


def expect(condition, what):
    if not condition:
        raise AssertionError(what)


def expect_equal(actual, expected, what):
    expect(actual == expected, "%s:\n  got      %r\n  expected %r" % (what, actual, expected))


def check_loads(run):
    """The demo's page loads without an error or a request of its own; its style and script run
    (the policy allows them by their digests), and each film is a row."""
    url = run.page(run.demo())
    driver = run.browser()
    driver.get(url)
    expect_equal(console_errors(driver), [], "console errors")
    expect_equal(requests(driver, url), [url], "requests")
    expect_equal(film_titles(driver), run.demo_titles(), "film rows")
    expect(driver.find_element("id", "search-text").is_displayed(), "the script shows the search")
    caption = driver.find_element("css selector", "#films caption")
    expect_equal(caption.value_of_css_property("text-align"), "left", "the style applies")


def check_without_scripts(run):
    """With scripts off, every film and tape is there; the search box that needs them is not."""
    driver = run.browser(scripts=False)
    driver.get(run.page(run.demo()))
    expect_equal(film_titles(driver), run.demo_titles(), "film rows")
    expect(not driver.find_element("id", "search").is_displayed(), "no search box")
    tapes = driver.find_elements("css selector", ".tape")
    expect_equal(len(tapes), 30, "tapes")
    expect(all(tape.is_displayed() for tape in tapes), "the tapes show")
    expect_equal(driver.find_elements("css selector", "#films thead button"), [],
                 "plain headings, no buttons that do nothing")


def check_search(run):
    """Typing leaves exactly the films whose titles hold the text, case and accents folded."""
    driver = run.browser()
    driver.get(run.page(run.demo()))
    titles = run.demo_titles()
    cases = [
        ("fahrmann", ["Der Fährmann"]),
        ("FÄHRMANN", ["Der Fährmann"]),
        ("arger", ["Ärger im Paradies"]),
        ("über", ["Abendrot über Lübeck", "Nebel über der Heide", "Überfall am Nordkap"]),
        ("Moewe", []),
        ("xyz", []),
        ("", titles),
    ]
    for text, expected in cases:
        type_into(driver, text)
        expect_equal(film_titles(driver), expected, "search " + repr(text))
        shown = driver.find_element("id", "shown").text
        expect_equal(shown, "%d of %d films" % (len(expected), len(titles)) if text else "",
                     "count for " + repr(text))
    expect_equal(console_errors(driver), [], "console errors")


def check_sort(run):
    """A click on a heading sorts by its column, by the value of numbers, aria-sort telling."""
    driver = run.browser()
    driver.get(run.page(run.demo()))
    heads = driver.find_elements("css selector", "#films thead th")

    def sort_states():
        return [head.get_attribute("aria-sort") for head in heads]

    minutes = [int(value) for value in column(driver, 1)]
    heads[1].find_element("tag name", "button").click()
    expect_equal([int(value) for value in column(driver, 1)], sorted(minutes), "minutes up")
    expect_equal(sort_states(), [None, "ascending", None, None], "aria-sort")
    heads[1].find_element("tag name", "button").click()
    expect_equal([int(value) for value in column(driver, 1)], sorted(minutes, reverse=True),
                 "minutes down")
    expect_equal(sort_states(), [None, "descending", None, None], "aria-sort")
    heads[3].find_element("tag name", "button").click()
    expect_equal(column(driver, 3), [str(number) for number in range(1, 31)],
                 "tapes by value: 5 before 12")
    expect_equal(sort_states(), [None, None, None, "ascending"], "aria-sort")
    # The search still finds its rows in the new order.
    type_into(driver, "sturm")
    expect_equal(film_titles(driver), ["Schneesturm", "Sturmflut"], "search after a sort")


def phone_width(driver, width):
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": width, "height": 740, "deviceScaleFactor": 1,
                            "mobile": width < 600})


def check_phone(run):
    """At 360 px the page scrolls only downwards, long titles and long catalogue names (they
    head the tapes of each) and all; the search is on top."""
    films = run.demo_films()
    films.append(("Donaudampfschifffahrtsgesellschaftskapitänswitwenrentenversicherung" * 3,
                  "1234567890123", "12:34:56:78:90", "Regal-links-oben-hinten"))
    films.append(("Abendrot über Lübeck", "94", "1:34", "99"))
    long_name = run.catalogue("Filmsammlung" * 5 + ".dat", run.demo_films())
    url = run.page(run.catalogue("lang.dat", films), long_name)
    driver = run.browser()
    phone_width(driver, 360)
    driver.get(url)
    for scrolled in [0, 1500]:
        driver.execute_script("window.scrollTo(0, arguments[0])", scrolled)
        expect_equal(driver.execute_script("return document.documentElement.scrollWidth"), 360,
                     "scroll width at 360 px")
    driver.execute_script("window.scrollTo(0, 0)")
    search = driver.find_element("id", "search").rect
    table = driver.find_element("id", "films").rect
    expect(search["y"] + search["height"] <= table["y"], "the search box stands above the films")
    expect(search["x"] >= 0 and search["x"] + search["width"] <= 360, "the search box fits")


def check_hostile(run):
    """Hostile titles, numbers and a catalogue's name run nothing and show as their text."""
    rows = [(title, title, title, title) for title in HOSTILE]
    rows.append(("\x1b[31mrot\x07", "9", "0:09", "1"))
    name = run.catalogue('"><img src=x onerror="window.pwned=6">.dat', rows)
    # The shelf beside it, in UTF-8: a bidi override, a terminal's controls, markup.
    with open(name[:-len(".dat")] + ".tapes", "w", encoding="utf-8") as shelf:
        shelf.write("number,length,place,lent to,lent on,due,note\n"
                    "1,3:00,\u202eevil,<script>window.pwned=7</script>,,,\x1b]0;x\x07\n")
    driver = run.browser()
    driver.get(run.page(name))
    expect_equal(driver.execute_script("return window.pwned === undefined"), True,
                 "no injected script ran")
    expect_equal(len(driver.find_elements("tag name", "script")), 1, "script elements")
    expect_equal(len(driver.find_elements("css selector", "img, svg, body style")), 0,
                 "elements from texts")
    expect(driver.find_element("tag name", "body").is_displayed(), "the page shows")
    expected = HOSTILE + ["\u2190[31mrot\u2022"]  # the code page 437 glyphs of ESC and BEL
    expect_equal(film_titles(driver), expected, "titles as text")
    expect_equal(column(driver, 3)[:len(HOSTILE)], HOSTILE, "numbers as text")
    expect(os.path.basename(name) in driver.find_element("tag name", "h1").text,
           "the catalogue's name as text")
    tape = driver.find_element("xpath", "//li[h3='Tape 1']").text
    for shown in ["Place: \\u202eevil", "Lent to <script>window.pwned=7</script>",
                  "Note: \\033]0;x\\a"]:
        expect(shown in tape, "the shelf's text as text: %r in %r" % (shown, tape))
    expect_equal(console_errors(driver), [], "console errors")


def axe_source(run):
    if not found("npm"):
        skip("npm is not installed (scripts/install-deps installs it), so axe-core is not had")
    cache = os.path.join(run.build, "test-cache", "axe-core-" + AXE_VERSION)
    script = os.path.join(cache, "node_modules", "axe-core", "axe.min.js")
    if not os.path.exists(script):
        subprocess.run(["npm", "install", "--prefix", cache, "--no-save", "--no-audit",
                        "--no-fund", "--no-package-lock", "axe-core@" + AXE_VERSION],
                       check=True, stdout=subprocess.DEVNULL)
    with open(script, encoding="utf-8") as source:
        return source.read()


def axe_violations(driver, axe):
    driver.execute_script(axe)
    result = driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "axe.run(document).then(r => done(r.violations), e => done(String(e)));")
    return [(v["id"], v["help"], [node["html"] for node in v["nodes"]][:3]) for v in result]


def check_accessible(run):
    """axe-core finds no violation: at desktop and at phone width, and with a search shown."""
    axe = axe_source(run)
    films = run.demo_films()
    films.append(("Abendrot über Lübeck", "94", "1:34", "31"))
    films.append(("Ein sehr langer Film", "300", "5:00", "31"))
    url = run.page(run.catalogue("a.dat", films), run.demo())
    driver = run.browser()
    for width in [1280, 360]:
        phone_width(driver, width)
        driver.get(url)
        expect_equal(axe_violations(driver, axe), [], "axe at %d px" % width)
    type_into(driver, "über")
    driver.find_elements("css selector", "#films thead th button")[1].click()
    expect_equal(axe_violations(driver, axe), [], "axe after a search and a sort")


def check_print(run):
    """Printed (Page.printToPDF), the pages hold every title, the films' headings on each page
    of the films and no search box."""
    if not found("pdftotext"):
        skip("pdftotext is not installed (poppler-utils)")
    films = [("Film %03d über Lübeck" % n, str(80 + n % 40), "1:%02d" % (20 + n % 40), str(n % 60))
             for n in range(1, 201)]
    driver = run.browser()
    driver.get(run.page(run.catalogue("viele.dat", films)))
    pdf = os.path.join(run.scratch, "page.pdf")
    with open(pdf, "wb") as out:
        out.write(base64.b64decode(driver.execute_cdp_cmd(
            "Page.printToPDF", {"printBackground": True, "preferCSSPageSize": True})["data"]))
    text = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True, check=True,
                          text=True).stdout
    pages = text.split("\f")
    flat = " ".join(text.split())
    for title, *_ in films:
        expect(title in flat, "printed: " + title)
    expect("Search titles" not in flat, "no search box on paper")
    row = re.compile(r"^\s*Film \d{3} über Lübeck\s+\d+\s+1:\d\d\s+\d+\s*$", re.M)
    heading = re.compile(r"^\s*Title\s+Minutes\s+Real time\s+Tape\s*$", re.M)
    film_pages = [page for page in pages if row.search(page)]
    expect(len(film_pages) >= 3, "the films take several pages (%d)" % len(film_pages))
    for number, page in enumerate(film_pages, 1):
        expect(heading.search(page), "the headings on page %d of the films" % number)
    expect_equal(sum(len(row.findall(page)) for page in pages), len(films),
                 "each film a whole line on one page")


CHECKS = {
    "Loads": check_loads,
    "WithoutScripts": check_without_scripts,
    "Search": check_search,
    "Sort": check_sort,
    "Phone": check_phone,
    "Hostile": check_hostile,
    "Accessible": check_accessible,
    "Print": check_print,
}


def main():
    kasso, source, build, check = sys.argv[1:5]
    for program in ["chromium", "chromedriver"]:
        if not found(program):
            skip(program + " is not installed (chromium, chromium-driver)")
    try:
        import selenium  # noqa: F401
    except ImportError:
        skip("selenium is not installed for " + sys.executable + " (python3-selenium)")
    run = Run(kasso, source, build)
    try:
        CHECKS[check](run)
    except AssertionError as failure:
        print("FAILED %s: %s" % (check, failure))
        return 1
    finally:
        run.close()
    print("passed " + check)
    return 0


if __name__ == "__main__":
    sys.exit(main())
