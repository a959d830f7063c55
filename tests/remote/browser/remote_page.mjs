// Drives the remote page in Debian's chromium: waits for the live state, looks at it on a phone's
// 390 px screen, holds the zoom rocker until the zoom moves, lets go, then recalls a preset from
// its button. The test that starts this checks the camera's wire; this script only checks what
// the page shows. Global preset 1 holds a 64-character name, Global preset 2 was cleared.
//   node remote_page.mjs PORT SCREENSHOT.png
import puppeteer from "puppeteer-core";

const [port, screenshot] = process.argv.slice(2);
const fail = (text) => { console.error("remote page: " + text); process.exit(1); };

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  headless: true,
  // Containers and CI runners have no user namespaces for chromium's sandbox.
  args: ["--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage"],
});
try {
  const page = await browser.newPage();
  page.setDefaultTimeout(15000);
  page.on("pageerror", (error) => fail("script error: " + error.message));
  await page.setViewport({ width: 820, height: 740 });
  await page.goto(`http://127.0.0.1:${port}/`);
  await page.waitForSelector("#link.up");
  await page.waitForFunction(() => document.querySelector("#slots .slot.on") !== null);
  const slotText = await page.$eval("#slots .slot.on", (b) => b.textContent);
  if (!slotText.includes("CamA")) fail("the selected slot shows " + slotText);

  // A phone: every preset button within the screen, the long name cut short in its own button.
  await page.setViewport({ width: 390, height: 844 });
  await page.click('#banks button[data-bank="global"]');
  await page.waitForSelector("#preset-global-1");
  const phone = await page.evaluate(() => {
    const buttons = [...document.querySelectorAll("#presets button")];
    return {
      pageWidth: document.documentElement.scrollWidth,
      screenWidth: window.innerWidth,
      rightmost: Math.max(...buttons.map((b) => b.getBoundingClientRect().right)),
      longShown: document.querySelector("#preset-global-1 small").textContent,
      clearedShown: document.querySelector("#preset-global-2 small").textContent.trim(),
    };
  });
  if (phone.pageWidth > phone.screenWidth) fail(`the page is ${phone.pageWidth} px wide on a ${phone.screenWidth} px screen`);
  if (phone.rightmost > phone.screenWidth) fail(`a preset button reaches ${phone.rightmost} px`);
  if (phone.longShown.length !== 64) fail("the long name reads " + phone.longShown);
  if (phone.clearedShown !== "") fail("the cleared preset shows " + phone.clearedShown);
  await page.screenshot({ path: screenshot.replace(/\.png$/, "-phone.png") });
  await page.setViewport({ width: 820, height: 740 });

  const zoomBefore = await page.evaluate(() => state.values.visca_zoom_value);
  const rocker = await page.$("#zoomTele");
  const box = await rocker.boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.down();
  await page.waitForFunction((before) => state.values.visca_zoom_value > before, {}, zoomBefore);
  await page.mouse.up();
  await page.waitForFunction(() => !document.querySelector("#zoomTele.active"));

  // The recall last: the window reads a camera memory back afterwards, and a zoom asked for
  // meanwhile would find no camera to drive.
  await page.click('#banks button[data-bank="camera"]');
  // The flash lasts 600 ms, which a busy machine can let pass between two looks: it is noted as
  // it happens.
  await page.evaluate(() => {
    const button = document.getElementById("preset-camera-3");
    window.flashSeen = false;
    new MutationObserver(() => {
      window.flashSeen = window.flashSeen || button.classList.contains("flash");
    }).observe(button, { attributes: true, attributeFilter: ["class"] });
  });
  await page.click("#preset-camera-3");
  await page.waitForFunction(() => window.flashSeen);
  await page.screenshot({ path: screenshot });
  console.log("remote page: preset recalled, zoom held from " + zoomBefore);
} finally {
  await browser.close();
}
