#!/usr/bin/python3
"""Pastes the system clipboard into a new text document of an office suite and saves it as PDF.

Usage: paste_into_writer.py <soffice> <work-dir> <out.pdf> [<out.odt>]
Needs a display (the X11 clipboard) and the suite's Python bridge (module uno). Prints the
flavours the clipboard offered and, per picture in the document, "graphic <MIME type>".
Exit 0 when the document was saved, 3 when the bridge is missing, 4 when the suite has no
text documents, 1 on other failures.
"""
import os
import sys
import time

try:
    import uno
    from com.sun.star.beans import PropertyValue
    from office_bridge import OfficeError, close_document, running_office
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
    try:
        with running_office(soffice, work, "orvpaste") as ctx:
            return use(ctx, pdf)
    except OfficeError as e:
        print(e)
        return 1


def use(ctx, pdf):
    smgr = ctx.ServiceManager
    clipboard = smgr.createInstanceWithContext("com.sun.star.datatransfer.clipboard.SystemClipboard", ctx)
    # On a busy machine the suite's first look at the selection can come back empty while the
    # paste a moment later works: ask again for a while before saying what was offered.
    flavors = ()
    for _ in range(40):
        contents = clipboard.getContents()
        flavors = contents.getTransferDataFlavors() if contents else ()
        if flavors:
            break
        time.sleep(0.25)
    for flavor in flavors:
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
    close_document(doc, desktop)
    return 0


if __name__ == "__main__":
    sys.exit(main())
