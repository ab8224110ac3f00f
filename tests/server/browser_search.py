#!/usr/bin/python3
"""The server's pages in a real browser: headless Chromium driven by Selenium.

Arguments: the server program, a catalogue and its PDF folder (copied into
a temporary folder). The search form is filled and sent, a result opened,
its PDF shown in the page, and a full-text hit opened at its page.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import json
import urllib.parse
import urllib.request

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support import expected_conditions
from selenium.webdriver.support.ui import WebDriverWait


def start_server(program, catalogue, folder):
    environment = dict(os.environ,
                       XDG_CACHE_HOME=os.path.join(folder, "cache"),
                       XDG_CONFIG_HOME=os.path.join(folder, "config"),
                       XDG_CONFIG_DIRS=os.path.join(folder, "etc"))
    server = subprocess.Popen([program, "--listen", "127.0.0.1:0", catalogue],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=environment)
    line = server.stdout.readline().decode("utf-8").strip()
    match = re.fullmatch(r"Фолиоскоп: (http://127\.0\.0\.1:\d+/)", line)
    if not match:
        server.kill()
        raise SystemExit("the server did not start: " + line + server.stderr.read().decode("utf-8", "replace"))
    return server, match.group(1)


def wait_for_index(url, words, seconds=60):
    """The server indexes the PDF files in the background from its start."""
    deadline = time.monotonic() + seconds
    query = url + "api/search?" + urllib.parse.urlencode({"type": "fulltext", "q": words})
    while time.monotonic() < deadline:
        with urllib.request.urlopen(query, timeout=10) as reply:
            if json.load(reply)["count"] > 0:
                return
        time.sleep(0.5)
    raise AssertionError("the full-text index found nothing for " + words)


def browser():
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    options.add_argument("--headless=new")
    options.add_argument("--window-size=1280,1000")
    options.add_argument("--disable-gpu")
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium refuses its sandbox to root
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def main():
    program, catalogue, pdf_folder = sys.argv[1:4]
    folder = tempfile.mkdtemp(prefix="folioscope-browser-")
    server = None
    driver = None
    try:
        shutil.copy(catalogue, os.path.join(folder, "books.mdb"))
        shutil.copytree(pdf_folder, os.path.join(folder, "PDF"))
        server, url = start_server(program, os.path.join(folder, "books.mdb"), folder)
        driver = browser()
        wait = WebDriverWait(driver, 20)

        # The title search: typed and sent with the form's own button.
        driver.get(url)
        check(driver.find_element(By.TAG_NAME, "h1").text == "Поиск документов", "the search form's heading")
        field = driver.find_element(By.ID, "title-q")
        label = driver.find_element(By.CSS_SELECTOR, "label[for=title-q]")
        check(label.text.startswith("Введите часть названия"), "the field has its label")
        field.send_keys("дифтер")
        driver.find_element(By.CSS_SELECTOR, "#title-form button[type=submit]").click()
        wait.until(expected_conditions.title_contains("Результаты поиска"))
        count = driver.find_element(By.CSS_SELECTOR, "p.count").text
        check(re.fullmatch(r"Найдено: \d+ документ(а|ов)?", count), "the count: " + count)
        rows = driver.find_elements(By.CSS_SELECTOR, "table.results td.title a")
        check(rows, "results are listed")
        chosen = rows[0].text
        check("дифтер" in chosen.lower() or driver.find_elements(By.CSS_SELECTOR, "tr.annotation"), "a match is listed")

        # A result opened: its description and its PDF in the page.
        rows[0].click()
        wait.until(expected_conditions.presence_of_element_located((By.ID, "pdf")))
        check(driver.find_element(By.TAG_NAME, "h1").text == chosen, "the document page shows the chosen title")
        frame = driver.find_element(By.ID, "pdf")
        source = frame.get_attribute("src")
        check(re.search(r"/api/documents/\d+/pdf$", source), "the PDF is embedded: " + source)
        wait.until(lambda d: d.execute_script(
            "const f = document.getElementById('pdf'); return f.contentDocument && f.contentDocument.contentType;")
                   == "application/pdf")
        check(driver.find_element(By.CSS_SELECTOR, "p.reference").text.strip(), "the reference is given")

        # A full-text hit, opened at its page.
        wait_for_index(url, "агглютинации")
        driver.get(url)
        driver.find_element(By.ID, "fulltext-q").send_keys("агглютинации")
        driver.find_element(By.CSS_SELECTOR, "#fulltext-form button[type=submit]").click()
        wait.until(expected_conditions.title_contains("Результаты поиска"))
        marked = driver.find_elements(By.CSS_SELECTOR, "p.snippet mark")
        check(marked and "агглютинации" in marked[0].text.lower(), "the words found are marked")
        snippet = driver.find_element(By.CSS_SELECTOR, "p.snippet").text
        page = re.match(r"Страница (\d+):", snippet).group(1)
        driver.find_element(By.CSS_SELECTOR, "table.results td.title a").click()
        wait.until(expected_conditions.presence_of_element_located((By.ID, "pdf")))
        source = driver.find_element(By.ID, "pdf").get_attribute("src")
        check(source.endswith("/pdf#page=" + page), "the PDF opens at the hit's page " + page + ": " + source)
        wait.until(lambda d: d.execute_script(
            "const f = document.getElementById('pdf'); return f.contentDocument && f.contentDocument.contentType;")
                   == "application/pdf")

        # Without a pointer device: the first search field is reached by the keyboard from the top.
        driver.get(url)
        driver.find_element(By.TAG_NAME, "body").send_keys("\t")
        check(driver.switch_to.active_element.tag_name == "a", "the keyboard starts at the first link")
        print("browser: search, result, document, PDF and full-text hit all shown")
    finally:
        if driver:
            driver.quit()
        if server:
            server.terminate()
            try:
                code = server.wait(10)
            except subprocess.TimeoutExpired:
                server.kill()
                code = -1
            if code != 0:
                print("the server did not end cleanly:", code, file=sys.stderr)
                sys.exit(1)
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
