// What every browser test shares: Debian's chromium, headless with WebGL 2 through SwiftShader,
// a fresh profile, no network of its own; and the site served on a free loopback port, or by
// another server at ZORVEX_WEB_ORIGIN (the release test's nginx).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { startServer } from '../../web/serve.mjs';

export const site = process.env.ZORVEX_WEB_SITE;

export function requireSite() {
  if (!site || !fs.existsSync(path.join(site, 'index.html')) || !fs.readdirSync(site).some((f) => f.endsWith('.wasm')))
    throw new Error(`no web site in ${site || '(ZORVEX_WEB_SITE unset)'}: run make web first`);
}

// Starts the server and the browser; returns them with a close() that ends both and removes the profile.
export async function startBrowser() {
  const external = process.env.ZORVEX_WEB_ORIGIN;
  if (!external) requireSite();
  const server = external ? null : await startServer(site);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zorvex-chromium-'));
  let browser;
  try {
    browser = await puppeteer.launch({
      executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
      headless: true,
      userDataDir: profile,
      args: [
        '--headless=new', '--no-sandbox', '--enable-unsafe-swiftshader',
        '--disable-background-networking', '--disable-component-update', '--disable-sync',
        '--no-first-run', '--disable-quic', '--disable-dev-shm-usage',
        // The page composited on SwiftShader as on a GPU: the software compositor would read every
        // frame of the canvas back and log its own warnings about it.
        '--use-angle=swiftshader',
      ],
    });
  } catch (err) {
    server?.close();
    fs.rmSync(profile, { recursive: true, force: true });
    throw err;
  }
  const origin = external ?? `http://127.0.0.1:${server.address().port}/`;
  return {
    browser,
    origin,
    async close() {
      await browser.close().catch(() => {});
      if (server) {
        server.closeAllConnections?.();
        await new Promise((resolve) => server.close(resolve));
      }
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A new page whose console errors and warnings, page errors and failed requests are collected in
// `problems`, and every console line in `lines`.
export async function openPage(browser, { width = 960, height = 540 } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width, height });
  const problems = [];
  const lines = [];
  page.on('console', (msg) => {
    lines.push(msg.text());
    if (msg.type() === 'error') problems.push(`console: ${msg.text()}`);
    if (msg.type() === 'warn' || msg.type() === 'warning') problems.push(`console warning: ${msg.text()}`);
  });
  page.on('pageerror', (err) => problems.push(`page error: ${err.message}`));
  page.on('requestfailed', (req) => problems.push(`request failed: ${req.url()} ${req.failure()?.errorText}`));
  page.on('response', (res) => {
    if (res.status() >= 400) problems.push(`HTTP ${res.status()}: ${res.url()}`);
  });
  return { page, problems, lines };
}

// A phone held upright: 390 x 844 CSS pixels at 3 device pixels each, touch, a phone's browser.
export async function emulatePhone(page) {
  await page.setUserAgent('Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
    'Chrome/131.0.0.0 Mobile Safari/537.36');
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
}

// Waits until document.title is "zorvex: done" or "zorvex: error: ..."; returns the title.
export async function waitForCaptureEnd(page, timeoutMs) {
  await page.waitForFunction(() => document.title.startsWith('zorvex: done') || document.title.startsWith('zorvex: error'),
    { timeout: timeoutMs, polling: 500 });
  return page.title();
}
