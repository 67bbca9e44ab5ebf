#!/usr/bin/python3
"""Pastes the system clipboard into a new text document of an office suite and saves it as PDF.

Usage: paste_into_writer.py <soffice> <work-dir> <out.pdf> [<out.odt>]
Needs a display (the X11 clipboard) and the suite's Python bridge (module uno). Prints the
flavours the clipboard offered and, per picture in the document, "graphic <MIME type>".
Exit 0 when the document was saved, 3 when the bridge is missing, 4 when the suite has no
text documents, 1 on other failures.
"""
import os
import subprocess
import sys
import time

try:
    import uno
    from com.sun.star.beans import PropertyValue
except ImportError:
    print("no uno module")
    sys.exit(3)


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def main():
    soffice, work, pdf = sys.argv[1], os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    pipe = "orvpaste%d" % os.getpid()
    office = subprocess.Popen([
        soffice, "--invisible", "--norestore", "--nologo", "--nodefault", "--nolockcheck",
        "-env:UserInstallation=" + uno.systemPathToFileUrl(os.path.join(work, "profile")),
        "--accept=pipe,name=%s;urp;" % pipe])
    try:
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
        ctx = None
        for _ in range(240):
            try:
                ctx = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
                break
            except Exception:
                if office.poll() is not None:
                    print("the office program ended early")
                    return 1
                time.sleep(0.25)
        if ctx is None:
            print("could not reach the office program")
            return 1
        smgr = ctx.ServiceManager
        clipboard = smgr.createInstanceWithContext("com.sun.star.datatransfer.clipboard.SystemClipboard", ctx)
        contents = clipboard.getContents()
        for flavor in (contents.getTransferDataFlavors() if contents else ()):
            print("flavour " + flavor.MimeType)
        desktop = smgr.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
        try:
            doc = desktop.loadComponentFromURL("private:factory/swriter", "_blank", 0, ())
        except Exception:
            doc = None
        if doc is None:
            print("no text document program")
            return 4
        frame = doc.getCurrentController().getFrame()
        dispatcher = smgr.createInstanceWithContext("com.sun.star.frame.DispatchHelper", ctx)
        dispatcher.executeDispatch(frame, ".uno:Paste", "", 0, ())
        graphics = doc.getGraphicObjects()
        for i in range(graphics.getCount()):
            graphic = graphics.getByIndex(i).Graphic
            print("graphic %s type %d" % (graphic.MimeType, graphic.Type) if graphic else "graphic none")
        doc.storeToURL(uno.systemPathToFileUrl(pdf), (prop("FilterName", "writer_pdf_Export"),))
        if len(sys.argv) > 4:
            doc.storeToURL(uno.systemPathToFileUrl(os.path.abspath(sys.argv[4])), (prop("FilterName", "writer8"),))
        doc.close(True)
        try:
            desktop.terminate()
        except Exception:
            pass  # the bridge goes down with the program
        return 0
    finally:
        try:
            office.wait(timeout=30)
        except subprocess.TimeoutExpired:
            office.kill()
            office.wait()


if __name__ == "__main__":
    sys.exit(main())
