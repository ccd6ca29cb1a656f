#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Opens the page in headless Chromium (through chromium-driver and
# selenium), from its folder (file://) and from a server on 127.0.0.1 that
# the test starts and stops, chooses class files, and checks that the saved
# report is the native program's bytes, with its status and messages, and
# that the page asked for nothing from the network. Saves a screenshot.
# Usage: tests/browser_test.py PAGE-DIR NATIVE-BUILD-DIR WORK-DIR [FILE...]
#   FILE: the class files to try, by name (all of them by default)
import base64
import functools
import http.server
import json
import os
import shutil
import subprocess
import sys
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By

page, native, work = (os.path.abspath(a) for a in sys.argv[1:4])
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)


def class_files():
    """The class files tried, by name: each a different edge."""
    hard = subprocess.run([native + "/tests/fails_hard_class", "100000", "2026"],
                          check=True, capture_output=True).stdout
    large = subprocess.run([native + "/tests/fails_hard_class", "300000", "7"],
                           check=True, capture_output=True).stdout
    with open(os.path.join(os.path.dirname(__file__), "..", "examples", "students.txt"), "rb") as f:
        example = f.read()
    return {
        "example": example,
        "hard": hard,
        "crlf": b"Carol 50 60 40 55 70\r\nAlice 90 80 70 85\r\nBob 40 50 60 55 45\r\n",
        "bytes": b"A\0b 10 10 10\n\x1aZed 40 40 40\n\xc3\xa9mile 30 30 30\n\xff\xfe 20 20 20\n",
        "no-homework": b"Ann 50 50 50\nDave 1 2\nEve 70 70\n",
        "unreadable": b"Ann 50 50 50\nAnn Lee\t50\t60\t70\nCid 10 10 10\n",
        "large": large,
    }


def native_run(data):
    done = subprocess.run([native + "/fails"], input=data, capture_output=True)
    return done.stdout, done.stderr.decode("utf-8", "replace"), done.returncode


def browser():
    options = webdriver.ChromeOptions()
    for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--user-data-dir=" + os.path.join(work, "profile")):
        options.add_argument(flag)
    # Chromium refuses to start as root with its sandbox on.
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    options.set_capability("goog:loggingPrefs", {"performance": "ALL"})
    service = Service(shutil.which("chromedriver") or "/usr/bin/chromedriver")
    driver = webdriver.Chrome(service=service, options=options)
    driver.set_window_size(900, 1000)
    return driver


SAVED_BYTES = """
const done = arguments[arguments.length - 1];
fetch(document.getElementById("save-report").href)
    .then((r) => r.arrayBuffer())
    .then((b) => {
        const bytes = new Uint8Array(b);
        let text = "";
        for (let i = 0; i < bytes.length; i += 0x8000)
            text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        done(btoa(text));
    });
"""


def run_page(driver, path):
    """Chooses the file at path; returns the saved report, messages, status."""
    driver.execute_script("document.getElementById('class-file').value = '';")
    driver.find_element(By.ID, "class-file").send_keys(path)
    status = driver.find_element(By.ID, "status")
    start = time.time()
    while status.get_attribute("data-exit-status") is None:
        if time.time() - start > 120:
            raise RuntimeError("no status after 120 s: " + status.text)
        time.sleep(0.05)
    seconds = time.time() - start
    saved = base64.b64decode(driver.execute_async_script(SAVED_BYTES))
    said = driver.execute_script("return document.getElementById('messages').textContent;")
    return saved, said, int(status.get_attribute("data-exit-status")), status.text, seconds


def requests(driver):
    """Every address the page asked for, from Chromium's network log."""
    urls = []
    for entry in driver.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        if message["method"] == "Network.requestWillBeSent":
            urls.append(message["params"]["request"]["url"])
    return urls


def main():
    files = class_files()
    if sys.argv[4:]:
        files = {name: files[name] for name in sys.argv[4:]}
    paths = {}
    for name, data in files.items():
        paths[name] = os.path.join(work, name + ".txt")
        with open(paths[name], "wb") as f:
            f.write(data)
    expected = {name: native_run(data) for name, data in files.items()}

    handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=page)
    http.server.SimpleHTTPRequestHandler.log_message = lambda *a: None
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    served = "http://127.0.0.1:%d/" % server.server_address[1]

    passed = failed = 0
    driver = browser()
    try:
        for where, url in (("file", "file://" + page + "/index.html"), ("http", served + "index.html")):
            driver.get(url)
            for name in files:
                saved, said, status, words, seconds = run_page(driver, paths[name])
                want_out, want_err, want_status = expected[name]
                problems = []
                if saved != want_out:
                    problems.append("saved report differs (%d bytes, expected %d)"
                                    % (len(saved), len(want_out)))
                if said != want_err:
                    problems.append("messages %r, expected %r" % (said, want_err))
                if status != want_status:
                    problems.append("status %d, expected %d" % (status, want_status))
                if problems:
                    failed += 1
                    print("browser: FAILED %s from %s: %s" % (name, where, "; ".join(problems)))
                else:
                    passed += 1
                    print("browser: %s from %s: status %d, \"%s\", %d report bytes, %.2f s"
                          % (name, where, status, words, len(saved), seconds))
            if where == "file" and "unreadable" in files:
                run_page(driver, paths["unreadable"])
                driver.save_screenshot(os.path.join(work, "page.png"))
        # The browser's own pages (chrome://) are not the network.
        network = ("http:", "https:", "ws:", "wss:", "ftp:")
        outside = [u for u in requests(driver) if u.startswith(network) and not u.startswith(served)]
        if outside:
            failed += 1
            print("browser: FAILED: the page asked the network for " + ", ".join(outside))
        else:
            passed += 1
            print("browser: the page asked the network for nothing")
    finally:
        driver.quit()
        server.shutdown()
    print("browser: screenshot in " + os.path.join(work, "page.png"))
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


sys.exit(main())
