# SPDX-License-Identifier: MIT
# Headless browsers of three engines, driven the same way by the page's
# tests and its bench: Chromium through chromium-driver, WebKit through
# WPEWebDriver and cog, Firefox through the WebDriver BiDi it has built in.
# Each opens a page, runs scripts in it, chooses a file for its file
# input and takes screenshots.
import base64
import json
import os
import shutil
import socket
import subprocess
import tempfile
import time


# The page's state: the program's status or the page's own failure, the
# status words, the messages, and the seconds from the choice to the status.
STATE = """
const status = document.getElementById("status");
const time = performance.getEntriesByName("fails-status").length > 0
    ? performance.measure("fails-run", "fails-chosen", "fails-status").duration / 1000 : null;
return {
    exit: status.getAttribute("data-exit-status"),
    parts: status.getAttribute("data-parts"),
    error: status.getAttribute("data-page-error"),
    words: status.textContent,
    messages: document.getElementById("messages").textContent,
    seconds: time,
};
"""

# The page's policy lets it fetch nothing, not even its own saved links:
# the tests read what a link saves from the blob it was made of, kept by
# this script, run as each page opens (a script of the browser's driver,
# which the page's policy does not govern).
KEEP_BLOBS = """
if (!window.failsTestBlobs) {
    window.failsTestBlobs = new Map();
    const make = URL.createObjectURL, revoke = URL.revokeObjectURL;
    URL.createObjectURL = (blob) => {
        const url = make.call(URL, blob);
        window.failsTestBlobs.set(url, blob);
        return url;
    };
    URL.revokeObjectURL = (url) => {
        window.failsTestBlobs.delete(url);
        revoke.call(URL, url);
    };
}
"""

# The bytes a link of the page saves, in base64: args[0] is its id.
SAVED = """
const blob = window.failsTestBlobs.get(document.getElementById(args[0]).href);
if (blob === undefined) return null;
const bytes = new Uint8Array(await blob.arrayBuffer());
let text = "";
for (let i = 0; i < bytes.length; i += 0x8000)
    text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
return btoa(text);
"""


class Engine:
    """A headless browser driven by a test; scripts are bodies of async
    functions of args, their results made JSON."""
    name = ""

    def root(self):
        """The process that the browser's processes descend from."""
        raise NotImplementedError

    def script(self, body, *args):
        raise NotImplementedError

    def choose(self, path):
        raise NotImplementedError

    def saved(self, link="save-report"):
        """The bytes the page's link saves, or None where it has none."""
        data = self.script(SAVED, link)
        return None if data is None else base64.b64decode(data)


class Selenium(Engine):
    WRAP = """
const done = arguments[arguments.length - 1];
const args = Array.prototype.slice.call(arguments, 0, -1);
(async () => { %s })().then((r) => done(JSON.stringify({ ok: r === undefined ? null : r })),
                           (e) => done(JSON.stringify({ error: String(e) })));
"""

    def open(self, url):
        self.driver.get(url)
        self.script(KEEP_BLOBS)

    def script(self, body, *args):
        result = json.loads(self.driver.execute_async_script(self.WRAP % body, *args))
        if "error" in result:
            raise RuntimeError("%s: script failed: %s" % (self.name, result["error"]))
        return result["ok"]

    def choose(self, path):
        from selenium.webdriver.common.by import By
        self.driver.execute_script("document.getElementById('class-file').value = '';")
        self.driver.find_element(By.ID, "class-file").send_keys(path)

    def screenshot(self, path):
        self.driver.save_screenshot(path)

    def quit(self):
        self.driver.quit()


class Chromium(Selenium):
    name = "chromium"

    def __init__(self, work):
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
        options = webdriver.ChromeOptions()
        for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--user-data-dir=" + os.path.join(work, "chromium-profile")):
            options.add_argument(flag)
        # Chromium refuses to start as root with its sandbox on.
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
        options.set_capability("goog:loggingPrefs", {"performance": "ALL"})
        service = Service(shutil.which("chromedriver") or "/usr/bin/chromedriver")
        self.driver = webdriver.Chrome(service=service, options=options)
        self.size(1280, 900)
        self.version = self.driver.capabilities.get("browserVersion", "?")

    def root(self):
        return self.driver.service.process.pid

    def size(self, width, height):
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                    {"width": width, "height": height,
                                     "deviceScaleFactor": 1, "mobile": width < 600})

    def media(self, scheme="light", kind=""):
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
            "media": kind, "features": [{"name": "prefers-color-scheme", "value": scheme}]})

    def requests(self):
        """Every address the page asked for, from Chromium's network log."""
        urls = []
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] == "Network.requestWillBeSent":
                urls.append(message["params"]["request"]["url"])
        return urls

    def keys(self, *keys):
        from selenium.webdriver.common.action_chains import ActionChains
        ActionChains(self.driver).send_keys(*keys).perform()


class WebKit(Selenium):
    name = "webkit"

    def __init__(self, work):
        from selenium import webdriver
        from selenium.webdriver.common.options import ArgOptions
        from selenium.webdriver.remote.file_detector import UselessFileDetector
        from selenium.webdriver.wpewebkit.service import Service

        # WPEWebDriver matches no browser name: the options name only the
        # browser to start, cog, headless.
        class CogOptions(ArgOptions):
            def to_capabilities(self):
                return {"wpe:browserOptions": {
                    "binary": shutil.which("cog") or "/usr/bin/cog",
                    "args": ["--automation", "--platform=headless"]}}

            @property
            def default_capabilities(self):
                return {}

        self.service = Service(shutil.which("WPEWebDriver") or "/usr/bin/WPEWebDriver",
                               log_path=os.path.join(work, "webkit.log"))
        self.service.start()
        try:
            self.driver = webdriver.Remote(command_executor=self.service.service_url,
                                           options=CogOptions())
        except Exception:
            self.service.stop()
            raise
        # The files chosen are on this machine: their paths are sent as
        # they are.
        self.driver.file_detector = UselessFileDetector()
        self.version = self.driver.capabilities.get("browserVersion", "?")

    def root(self):
        return self.service.process.pid

    def quit(self):
        try:
            self.driver.quit()
        finally:
            self.service.stop()


class Firefox(Engine):
    """Firefox through the WebDriver BiDi it has built in, over a websocket
    opened with no Origin header, as it refuses one from elsewhere."""
    name = "firefox"

    def __init__(self, work):
        import websocket
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            port = s.getsockname()[1]
        profile = tempfile.mkdtemp(prefix="firefox-profile-", dir=work)
        self.process = subprocess.Popen(
            [shutil.which("firefox-esr") or shutil.which("firefox") or "/usr/bin/firefox-esr",
             "--headless", "--no-remote", "--profile", profile,
             "--remote-debugging-port=%d" % port, "--remote-allow-hosts=127.0.0.1"],
            stdout=subprocess.DEVNULL, stderr=open(os.path.join(work, "firefox.log"), "wb"))
        deadline = time.time() + 60
        while True:
            try:
                self.socket = websocket.create_connection(
                    "ws://127.0.0.1:%d/session" % port, suppress_origin=True, timeout=300)
                break
            except OSError:
                if time.time() > deadline or self.process.poll() is not None:
                    self.process.kill()
                    raise RuntimeError("firefox: no WebDriver BiDi on port %d" % port)
                time.sleep(0.1)
        self.last = 0
        session = self.command("session.new", capabilities={})
        self.version = session["capabilities"].get("browserVersion", "?")
        self.context = self.command("browsingContext.getTree")["contexts"][0]["context"]

    def root(self):
        return self.process.pid

    def command(self, method, **params):
        self.last += 1
        self.socket.send(json.dumps({"id": self.last, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == self.last:
                if message.get("type") == "error":
                    raise RuntimeError("firefox: %s: %s" % (method, message.get("message")))
                return message["result"]

    def open(self, url):
        self.command("browsingContext.navigate", context=self.context, url=url, wait="complete")
        self.script(KEEP_BLOBS)

    def script(self, body, *args):
        function = ("(a) => (async (args) => { %s })(JSON.parse(a)).then("
                    "(r) => JSON.stringify({ ok: r === undefined ? null : r }),"
                    "(e) => JSON.stringify({ error: String(e) }))" % body)
        reply = self.command("script.callFunction", functionDeclaration=function,
                             arguments=[{"type": "string", "value": json.dumps(list(args))}],
                             target={"context": self.context}, awaitPromise=True)
        if reply.get("type") != "success":
            raise RuntimeError("firefox: script failed: %s" % reply)
        result = json.loads(reply["result"]["value"])
        if "error" in result:
            raise RuntimeError("firefox: script failed: %s" % result["error"])
        return result["ok"]

    def choose(self, path):
        self.script("document.getElementById('class-file').value = '';")
        node = self.command("script.evaluate", expression="document.getElementById('class-file')",
                            target={"context": self.context}, awaitPromise=False)
        self.command("input.setFiles", context=self.context,
                     element={"sharedId": node["result"]["sharedId"]}, files=[path])

    def screenshot(self, path):
        shot = self.command("browsingContext.captureScreenshot", context=self.context)
        with open(path, "wb") as f:
            f.write(base64.b64decode(shot["data"]))

    def quit(self):
        try:
            self.command("session.end")
        except Exception:
            pass
        self.socket.close()
        self.process.terminate()
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()


ENGINES = {"chromium": Chromium, "webkit": WebKit, "firefox": Firefox}


def wait_for_end(engine, seconds):
    """The page's state once its run has ended, by the program's status or
    by a failure of its own; None after seconds."""
    start = time.time()
    while time.time() - start < seconds:
        state = engine.script(STATE)
        if state["exit"] is not None or state["error"] is not None:
            return state
        time.sleep(0.05)
    return None
